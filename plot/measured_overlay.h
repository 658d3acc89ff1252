#pragma once

#include <string>

#include "fitting/fit_result.h"
#include "formats/measured_frf.h"
#include "plot/plot_data.h"

namespace sdof_frf {

// A measurement drawn over the runs: its points in the panels of its function (magnitude and
// phase, and the Nyquist plot where it is the compliance), each value times `factor` (into the
// picture's units), the phase counted as the files count it (a lag positive).
void collect_measured_data(const measured_frf& measured, plot_axes axes, double factor, plot_data& data);

// The model that sdof_frf_fit fits to that measurement, as a smooth curve over the measured
// band: 2000 points across it, and 20 a half-power bandwidth within ten bandwidths of fn, so
// that a sharp peak is drawn whole; its natural frequency and damping ratio for the legend.
void collect_fitted_data(const fit_result& fit, transfer_function function, double from, double to, plot_axes axes,
                         double factor, plot_data& data);

// "fit: fn 5.033 ± 0.0021 Hz, ζ 0.0502 ± 0.00041": each value to its error's second digit.
std::string fitted_legend(const fit_result& fit);

}  // namespace sdof_frf
