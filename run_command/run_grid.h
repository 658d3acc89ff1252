#pragma once

#include <vector>

#include "model/system_parameters.h"
#include "response/frequency_grid.h"
#include "run_command/run_options.h"
#include "stream/error_report.h"

namespace sdof_frf {

// The grid the options ask for, checked before anything is made: a step grid from --from (0)
// to --to or by the stop rule, a logarithmic grid, or the list of --frequencies, read and
// checked whole into `list`, which the grid points to. point_count 0 after a message that names
// what makes the grid impossible (exit status 1).
frequency_grid make_run_grid(const run_options& options, const system_parameters& model, std::vector<double>& list,
                             const error_channel& errors);

// The first and the last frequency of a grid.
double first_frequency(const frequency_grid& grid);
double last_frequency(const frequency_grid& grid);

}  // namespace sdof_frf
