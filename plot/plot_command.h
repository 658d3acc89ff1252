#pragma once

#include <string>

#include "plot/plot_options.h"

namespace sdof_frf {

struct plot_outcome {
    int status;           // the exit status: 0 drawn, 1 failed, 2 the command line
    std::string message;  // one line for standard error when it failed, safe to show
};

// Reads the result files of options.folder as they stream past and draws the picture into
// options.output, which keeps its earlier picture unless the new one is complete.
plot_outcome run_plot_command(const plot_options& options);

}  // namespace sdof_frf
