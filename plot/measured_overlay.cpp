/*
 * Turns a measured FRF or the fitted model into the thinned curves and extents of plot_data's
 * panels. Both collectors call start, which marks the function present and resets every panel's
 * thinning, geometric only on a logarithmic frequency axis and never for the Nyquist panel. They
 * then pass each frequency through draw_value, which adds a point to the function's magnitude and
 * phase panels, and to the Nyquist panel for the Nyquist function, and widens those panels'
 * extents; finally every curve is finished. A value that an axis cannot show becomes NaN, which
 * the thinning keeps as a gap and the extent skips.
 */
#include "plot/measured_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fitting/frf_fit.h"
#include "text/message_number.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

const double not_a_number = std::numeric_limits<double>::quiet_NaN();
// Values larger than this in size count as not drawable on either kind of axis.
constexpr double largest_drawn = 1e306;

double on_axis(double value, bool logarithmic)
{
    // A logarithmic axis shows only positive values, so zero and negative values become gaps.
    if (logarithmic) return value > 0.0 && value <= largest_drawn ? value : not_a_number;
    return std::fabs(value) <= largest_drawn ? value : not_a_number;
}

double drawn_magnitude(double magnitude, plot_axes axes)
{
    // For example, a magnitude of 0.01 gives −40 dB; zero, negative or infinite magnitudes become
    // NaN.
    if (axes.magnitude == magnitude_scale::decibels)
        return magnitude > 0.0 && std::isfinite(magnitude) ? 20.0 * std::log10(magnitude) : not_a_number;
    return on_axis(magnitude, true);
}

// One complex value at one frequency into the panels of `function`.
void draw_value(plot_data& data, std::size_t line, transfer_function function, double frequency, double real, double imag,
                plot_axes axes, double factor, double& last_phase)
{
    const double x = on_axis(frequency, axes.log_frequency);
    const double magnitude = std::hypot(real, imag) * factor;
    // The sign is flipped so that a lag is positive: real 0, imag −1 gives atan2 = −90°, so the
    // phase is +90°. A zero magnitude has no phase.
    double phase = magnitude == 0.0 ? not_a_number : -std::atan2(imag, real) * 180.0 / pi;
    if (axes.unwrap_phase && !std::isnan(phase)) {
        // The phase shifts by the multiple of 360 that brings it nearest the last one: last 170,
        // new −175 gives round(−345 / 360) = −1, so the phase becomes 185.
        if (!std::isnan(last_phase)) phase -= 360.0 * std::round((phase - last_phase) / 360.0);
        // last_phase survives across calls through the reference, and NaN phases leave it alone,
        // so unwrapping continues across a gap.
        last_phase = phase;
    }
    const auto add = [&](int panel, double px, double py) {
        add_drawn_point(data.curves[static_cast<std::size_t>(panel)], {line, {px, py}});
        include_point(data.panels[static_cast<std::size_t>(panel)], px, py);
    };
    add(magnitude_panel(function), x, drawn_magnitude(magnitude, axes));
    add(phase_panel(function), x, on_axis(phase, false));
    // The Nyquist panel takes the scaled real and imaginary parts on linear axes.
    if (function == nyquist_function) add(nyquist_panel, on_axis(real * factor, false), on_axis(imag * factor, false));
}

void start(plot_data& data, transfer_function function, std::size_t points, plot_axes axes)
{
    data.present[index_of(function)] = true;
    // Every panel is reset to `points` lines, even panels that this function never feeds; those
    // end up with no points.
    for (int panel = 0; panel < panel_count; ++panel)
        data.curves[static_cast<std::size_t>(panel)] =
            start_curve_thinning(points, plot_buckets, axes.log_frequency && panel != nyquist_panel);
}

}  // namespace

void collect_measured_data(const measured_frf& measured, plot_axes axes, double factor, plot_data& data)
{
    const transfer_function function = *measured.function;
    start(data, function, measured.frequency.size(), axes);
    double last_phase = not_a_number;
    for (std::size_t i = 0; i < measured.frequency.size(); ++i)
        draw_value(data, i, function, measured.frequency[i], measured.real[i], measured.imag[i], axes, factor, last_phase);
    for (curve_thinning& curve : data.curves) finish_curve_thinning(curve);
    // A measurement has no fitted parameters to show, so they are NaN.
    data.natural_frequency = data.damping_ratio = data.loss_factor = not_a_number;
}

void collect_fitted_data(const fit_result& fit, transfer_function function, double from, double to, plot_axes axes,
                         double factor, plot_data& data)
{
    std::vector<double> frequencies;
    const int across = 2000;
    // Logarithmic spacing needs from > 0; otherwise the points are spaced evenly even on a
    // logarithmic axis. Example: from 1 to 100, point 1000 lies at 100^0.5 = 10.
    const bool logarithmic = axes.log_frequency && from > 0.0;
    for (int i = 0; i <= across; ++i) {
        const double at = static_cast<double>(i) / across;
        frequencies.push_back(logarithmic ? from * std::pow(to / from, at) : from + (to - from) * at);
    }
    // 20 points a half-power bandwidth (2ζ·fn) within ten bandwidths of fn.
    const double fn = fit.natural_frequency.value, bandwidth = 2.0 * fit.damping_ratio.value * fn;
    // Example: fn 5, ζ 0.05 gives a bandwidth of 0.5 and a step of 0.025, so extra points run from
    // 0 to 10, cut to [from, to].
    if (std::isfinite(bandwidth) && bandwidth > 0.0)
        for (int k = -200; k <= 200; ++k)
            if (const double f = fn + k * bandwidth / 20.0; f >= from && f <= to) frequencies.push_back(f);
    // Sorting makes the lines rise with frequency, as the thinning requires; a frequency found in
    // both sets stays twice, on two lines.
    std::sort(frequencies.begin(), frequencies.end());
    start(data, function, frequencies.size(), axes);
    double last_phase = not_a_number;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const complex_value value = fitted_value(fit, frequencies[i]);
        draw_value(data, i, function, frequencies[i], value.real(), value.imag(), axes, factor, last_phase);
    }
    for (curve_thinning& curve : data.curves) finish_curve_thinning(curve);
    data.natural_frequency = fn;
    data.damping_ratio = fit.damping_ratio.value;
    data.loss_factor = not_a_number;
}

std::string fitted_legend(const fit_result& fit)
{
    // Each value is formatted together with its own standard error.
    return "fit: fn " + value_with_error(fit.natural_frequency.value, fit.natural_frequency.standard_error) + " Hz, ζ " +
           value_with_error(fit.damping_ratio.value, fit.damping_ratio.standard_error);
}

}  // namespace sdof_frf
