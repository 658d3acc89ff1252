#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "plot/curve_thinning.h"
#include "plot/panel_extent.h"
#include "plot/plot_options.h"
#include "plot/result_reading.h"
#include "results/function_catalogue.h"
#include "results/response_catalogue.h"

namespace sdof_frf {

// The panels a run's data fill: each transfer function's magnitude, then its phase, in
// catalogue order; the Nyquist plot of the compliance; each response's amplitude, then its
// phase, in the order of the response catalogue.
inline constexpr int response_count = static_cast<int>(response_entries.size());
inline constexpr int nyquist_panel = 2 * transfer_function_count;
inline constexpr int panel_count = nyquist_panel + 1 + 2 * response_count;
inline constexpr transfer_function nyquist_function = transfer_function::compliance;

constexpr int magnitude_panel(transfer_function function) { return 2 * static_cast<int>(function); }
constexpr int phase_panel(transfer_function function) { return magnitude_panel(function) + 1; }
constexpr int magnitude_panel(response_quantity response) { return nyquist_panel + 1 + 2 * static_cast<int>(response); }
constexpr int phase_panel(response_quantity response) { return magnitude_panel(response) + 1; }
constexpr bool is_magnitude_panel(int panel)
{
    return panel < nyquist_panel ? panel % 2 == 0 : panel > nyquist_panel && (panel - nyquist_panel - 1) % 2 == 0;
}

// How the values become coordinates: what the axes can show; and whether the characteristic
// points are marked.
struct plot_axes {
    bool log_frequency;
    magnitude_scale magnitude;
    bool mark_points;
    bool unwrap_phase = false;  // each phase continuous: jumps of 360° taken out
};

// A characteristic point marked in a panel: where, and what its label says.
struct panel_mark {
    int panel;
    double x, y;  // as drawn: y in dB where the magnitudes are
    std::string text;
};

// What the picture draws of one run, gathered in one pass over its files: memory stays the
// same whatever their length.
struct plot_data {
    std::array<curve_thinning, panel_count> curves;
    std::array<panel_extent, panel_count> panels;
    std::array<bool, transfer_function_count> present{};  // the functions the run holds
    std::array<bool, response_count> responses{};         // the responses its description states
    bool acceleration_in_g = false;                       // its accelerations are in g
    std::vector<panel_mark> marks;
    double natural_frequency = 0.0;  // NaN when neither its description nor a point tells it
    double damping_ratio = 0.0;      // NaN when neither tells it, or the damping is a loss factor
    double loss_factor = 0.0;        // NaN unless its description gives one
};

// The factors that bring a run's values into the picture's units, one a function, then one a
// response (1 where the units are the picture's).
using unit_factors = std::array<double, transfer_function_count + response_count>;
constexpr std::size_t factor_index(response_quantity response)
{
    return static_cast<std::size_t>(transfer_function_count) + static_cast<std::size_t>(response);
}
inline constexpr unit_factors no_conversion = [] {
    unit_factors factors{};
    for (double& factor : factors) factor = 1.0;
    return factors;
}();

// Reads every grid point of the run, each value times its function's factor. Frequencies and
// magnitudes that their axes cannot show become gaps. The natural frequency and the damping come
// from the run's description where it has one, else from the non-dimensional compliance. False,
// after a message, on a bad file or result files that are not of one run (see run_relations.h).
bool collect_plot_data(run_reader& reader, plot_axes axes, const unit_factors& factors, plot_data& data,
                       const error_channel& errors);

// 1/H, without the under- or overflow of real² + imag² where |H| is beyond about 1e±154.
struct complex_inverse {
    double real, imag;
};
complex_inverse inverse_of(double real, double imag);

// The natural frequency that the non-dimensional compliance implies at a point (the files
// carry no parameters): 1 / H_nd = (1 - (f/fn)²) + j 2ζ f/fn, so fn = f / √(1 - Re(1 / H_nd)).
double natural_frequency_at(double frequency, double real, double imag);

// And the damping ratio, once fn is known: ζ = Im(1 / H_nd) / (2 f/fn).
double damping_ratio_at(double frequency, double real, double imag, double natural_frequency);

// The median of the estimates, which stands against a stray point; NaN when there is none.
double median_of(std::vector<double> estimates);

}  // namespace sdof_frf
