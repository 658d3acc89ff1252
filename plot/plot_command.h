#pragma once

#include "plot/plot_options.h"
#include "stream/error_report.h"

namespace sdof_frf {

// Reads the result files of each of options.folders, one run after another, as they stream past
// and draws the picture into options.output, which keeps its earlier picture unless the new one
// is complete. Returns the exit status: 0 drawn, 1 failed, 2 the command line; a failure is
// reported in one line.
int run_plot_command(const plot_options& options, const error_channel& errors);

}  // namespace sdof_frf
