#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "plot/curve_thinning.h"
#include "plot/panel_extent.h"
#include "plot/result_reading.h"
#include "results/function_catalogue.h"

namespace sdof_frf {

// Panels in drawing order: each transfer function's magnitude, then its phase, in catalogue
// order; the Nyquist plot of the compliance last.
inline constexpr int panel_count = 2 * transfer_function_count + 1;
inline constexpr int nyquist_panel = panel_count - 1;
inline constexpr transfer_function nyquist_function = transfer_function::compliance;

constexpr int magnitude_panel(transfer_function function) { return 2 * static_cast<int>(function); }
constexpr int phase_panel(transfer_function function) { return magnitude_panel(function) + 1; }

// What the picture is drawn from, gathered in one pass over the files: memory stays the same
// whatever their length.
struct plot_data {
    std::array<curve_thinning, panel_count> curves;
    std::array<panel_extent, panel_count> panels;
    double natural_frequency = 0.0;  // NaN when no point tells it
};

// Reads every grid point of the result set. With `log_frequency` the frequencies that a
// logarithmic axis cannot show become gaps. False, after a message, on a bad file.
bool collect_plot_data(result_set_reader& reader, bool log_frequency, plot_data& data, const error_channel& errors);

// The natural frequency that the non-dimensional compliance implies at a point (the files
// carry no parameters): 1 / H_nd = (1 - (f/fn)²) + j 2ζ f/fn, so fn = f / √(1 - Re(1 / H_nd)).
double natural_frequency_at(double frequency, double real, double imag);

// The median of the estimates, which stands against a stray point; NaN when there is none.
double median_natural_frequency(std::vector<double> estimates);

}  // namespace sdof_frf
