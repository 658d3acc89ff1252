#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/system_parameters.h"
#include "stream/error_report.h"

namespace sdof_frf {

struct plot_options {
    std::string folder = ".";
    std::string output;  // the picture; sdof_frf_plots.svg in the folder unless --output names one
    std::optional<units> unit_system;  // without it the labels name the quantity only
    bool log_frequency = false;
    bool help = false;
};

// Reads the command line; false, after a message naming the option, when it is not understood.
bool read_plot_options(int argc, const char* const* argv, plot_options& options, const error_channel& errors);

// What --help shows.
std::string_view plot_usage();

}  // namespace sdof_frf
