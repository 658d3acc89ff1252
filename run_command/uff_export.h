#pragma once

#include <optional>
#include <string>

#include "formats/uff58.h"
#include "model/system_parameters.h"
#include "response/excitation_response.h"
#include "response/frequency_grid.h"
#include "results/function_catalogue.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// ID line 2 of each record: the program, its version, the units and the system (mass,
// stiffness, damping) with 6 significant digits; a part that would pass column 80 is left out
// whole, never cut.
std::string uff_system_line(const system_parameters& model);

// The first frequency whose ASCII text (6 digits) does not read back as the grid's own: for a
// step grid the first frequency or the step, for any other each frequency; nothing when every
// one does, so that the ASCII form holds the grid exactly.
std::optional<double> ascii_abscissa_fault(const frequency_grid& grid);

// A dataset-58 record of each function of the set, in catalogue order (function id: its place
// in the catalogue, 1 to 10), the grid swept once for each: even spacing in ASCII for a step grid, uneven otherwise. Stops when the file's stream
// fails (its failure is kept in the stream).
void write_uff_records(text_stream& file, uff58_form form, const system_parameters& model, const frequency_grid& grid,
                       const function_set& functions);

// A spectrum record (function type 12) of each response to the stated excitation: its complex
// amplitude against the excitation, in the units the run writes it (g where asked), ids 11 to 14.
void write_uff_response_records(text_stream& file, uff58_form form, const system_parameters& model,
                                const frequency_grid& grid, const excitation& stated);

}  // namespace sdof_frf
