#pragma once

#include <vector>

#include "response/characteristic_points.h"
#include "response/frequency_grid.h"
#include "results/csv_table.h"
#include "run_command/run_options.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// sdof_frf_run's run: the summary on `output` (unless quiet or the table goes there), the
// grid checked, the folder made, every file opened and locked before any is emptied, then the
// sweep into the fourteen result files and the CSV table, each written out and closed. Returns
// the exit status: 0 when every file was written, 1 otherwise (each failure reported; a run
// that stops before its sweep leaves no file or folder of its own behind).
// The columns of the run's table: the functions asked, a column of the frequency in
// --frequency-unit, the responses to the stated excitation.
csv_layout csv_layout_of(const run_options& options);

// The frequencies of --isolation-at in hertz.
std::vector<double> isolation_in_hertz(const run_options& options);

// The characteristic points of the run's functions, and the largest responses over its grid.
characteristic_points run_characteristic_points(const run_options& options, const system_parameters& model,
                                                const frequency_grid& grid);

// `points`, when given, receives the run's characteristic points.
int run_with_options(const run_options& options, text_stream& output, const error_channel& errors,
                     characteristic_points* points = nullptr);

}  // namespace sdof_frf
