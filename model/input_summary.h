#pragma once

#include "model/system_parameters.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// How the summary labels the pure numbers Q and the damping ratio: sdof_frf with the "Hz" of
// its long-standing texts, which scripts compare transcripts against; sdof_frf_run without.
enum class summary_labels { sdof_frf, dimensionless };

// Echoes the entered and derived model quantities.
void print_input_summary(const system_parameters& model, text_stream& output,
                         summary_labels labels = summary_labels::sdof_frf);

}  // namespace sdof_frf
