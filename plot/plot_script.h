#pragma once

#include <string>

#include "plot/plot_data.h"
#include "plot/plot_options.h"

namespace sdof_frf {

// The gnuplot commands, data included, that draw the picture into `picture_path`: a Bode pair
// for each function and the Nyquist plot of the compliance. A panel without a drawable point
// says so; one with a single point shows it as a point; every range gnuplot could not find
// by itself is given.
std::string make_plot_script(const plot_data& data, const plot_options& options, const std::string& picture_path);

}  // namespace sdof_frf
