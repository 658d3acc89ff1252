#pragma once

#include <string>
#include <string_view>

namespace sdof_frf {

enum class unit_labels { quantity_only, english, metric };

struct plot_options {
    std::string folder = ".";
    std::string output;  // the picture; sdof_frf_plots.svg in the folder unless --output names one
    unit_labels units = unit_labels::quantity_only;
    bool log_frequency = false;
    bool help = false;
};

// Reads the command line; false, with `problem` set (naming the option), when it is not
// understood.
bool read_plot_options(int argc, const char* const* argv, plot_options& options, std::string& problem);

// What --help shows.
std::string_view plot_usage();

}  // namespace sdof_frf
