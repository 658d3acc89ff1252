#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plot/plot_data.h"
#include "plot/plot_options.h"

namespace sdof_frf {

// One run of the picture: its folder as given on the command line, and what was read of it.
struct plot_run {
    std::string folder;
    std::unique_ptr<plot_data> data;
};

// The gnuplot commands, data included, that draw the picture into `picture_path`: a Bode pair
// for each function and the Nyquist plot of the compliance, every run in its own colour with a
// legend when there are several. A panel without a drawable point says so; one with a single
// point shows it as a point; every range gnuplot could not find by itself is given.
std::string make_plot_script(const std::vector<plot_run>& runs, const plot_options& options,
                             const std::string& picture_path);

// The picture's title in its file: the program and the runs.
std::string picture_title(const std::vector<plot_run>& runs);

}  // namespace sdof_frf
