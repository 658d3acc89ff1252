#include "fit/fit_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "stream/gnuplot_run.h"
#include "stream/message_text.h"
#include "text/gnuplot_text.h"
#include "text/message_number.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

// As many model points as the curve needs to be smooth over the band, and 20 more for every
// half-power bandwidth within 10 of them round fn, where a sharp peak turns; as many measured
// points as a panel shows.
constexpr std::size_t model_points = 2000, largest_measured_points = 4000;
constexpr double points_per_bandwidth = 20.0, bandwidths_round_the_peak = 10.0;
// The picture: 1800 pixels wide, text no smaller than 1/120 of that.
constexpr int text_size = 16;

// A block of frequency, magnitude, lag-positive phase in degrees, real and imaginary part.
void append_point(std::string& script, double frequency, complex_value value)
{
    append_gnuplot_number(script, frequency);
    script += ' ';
    append_gnuplot_number(script, std::abs(value));
    script += ' ';
    append_gnuplot_number(script, value == complex_value(0.0, 0.0) ? NAN : -std::arg(value) * (180.0 / pi));
    script += ' ';
    append_gnuplot_number(script, value.real());
    script += ' ';
    append_gnuplot_number(script, value.imag());
    script += '\n';
}

}  // namespace

bool fit_pictures_drawable() { return true; }

namespace {

// The model's frequencies: an even (or, over more than two decades, logarithmic) grid over the
// band, and round fn a grid of points_per_bandwidth points a half-power bandwidth 2ζfn.
std::vector<double> model_frequencies(const fit_result& fit)
{
    std::vector<double> frequencies;
    const bool logarithmic = fit.band_low > 0.0 && fit.band_high / fit.band_low > 100.0;
    for (std::size_t i = 0; i < model_points; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(model_points - 1);
        frequencies.push_back(logarithmic ? fit.band_low * std::pow(fit.band_high / fit.band_low, t)
                                          : fit.band_low + t * (fit.band_high - fit.band_low));
    }
    const double fn = fit.natural_frequency.value, bandwidth = 2.0 * fit.damping_ratio.value * fn;
    const double step = bandwidth / points_per_bandwidth;
    if (step > 0.0 && std::isfinite(step)) {
        const auto count = static_cast<long>(2.0 * bandwidths_round_the_peak * points_per_bandwidth);
        for (long i = -count / 2; i <= count / 2; ++i) {
            const double f = fn + static_cast<double>(i) * step;
            if (f >= fit.band_low && f <= fit.band_high) frequencies.push_back(f);
        }
    }
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

// A value and its error for a title: the value to the error's second digit, 7 at most.

}  // namespace

bool draw_fit_picture(const fit_options& options, const measured_frf& measured, const fit_result& fit,
                      const std::string& named, const std::string& path, const error_channel& errors)
{
    std::string script = gnuplot_terminal(picture_format_of(named), 1800, 700, text_size, 9) + "set encoding utf8\nset output " + gnuplot_quoted(path) + "\n";
    script += "$measured << EOD\n";
    const std::size_t stride = fit.used.size() / largest_measured_points + 1;
    for (std::size_t i = 0; i < fit.used.size(); i += stride) {
        const std::size_t k = fit.used[i];
        append_point(script, measured.frequency[k], {measured.real[k], measured.imag[k]});
    }
    script += "EOD\n$model << EOD\n";
    double real_low = INFINITY, real_high = -INFINITY;
    for (double frequency : model_frequencies(fit)) {
        const complex_value value = fitted_value(fit, frequency);
        append_point(script, frequency, value);
        real_low = std::fmin(real_low, value.real());
        real_high = std::fmax(real_high, value.real());
    }
    script += "EOD\n";
    const bool logarithmic = fit.band_low > 0.0 && fit.band_high / fit.band_low > 100.0;
    const transfer_function_entry& function = entry_of(fit.model.function);
    const std::optional<units> system = options.unit_system ? options.unit_system : measured.unit_system;
    const std::string unit = system ? std::string(*system == units::metric ? function.metric_unit : function.english_unit)
                             : unit_needs_no_system(function) ? std::string(function.metric_unit) : std::string();
    const std::string magnitude_label = unit.empty() || unit == "–" ? "magnitude" : "magnitude (" + unit + ")";
    script += "set multiplot title " +
              gnuplot_quoted("sdof_frf_fit: fn " + value_with_error(fit.natural_frequency.value, fit.natural_frequency.standard_error) +
                             " Hz, ζ " + value_with_error(fit.damping_ratio.value, fit.damping_ratio.standard_error) + " (" +
                             std::string(function.name) + " in " + shown_as_text(options.input) + ")") +
              " font 'sans,20'\n";
    script += "set grid\nset key below horizontal\nset bmargin 6\nset lmargin 14\nset xlabel 'frequency (Hz)'\n";
    script += logarithmic ? "set logscale x\nset format x '%g'\n" : "";
    const std::string measured_style = " with points pointtype 7 pointsize 0.6 linecolor rgb '#0072B2' title 'measured'";
    const std::string model_style = " with lines linewidth 2 linecolor rgb '#D55E00' title 'fitted'";
    script += "set origin 0,0\nset size 0.36,0.92\nset logscale y\nset format y '%g'\nset title " +
              gnuplot_quoted(std::string(function.title) + ": magnitude") + "\nset ylabel " + gnuplot_quoted(magnitude_label) +
              "\n";
    script += "plot $measured using 1:2" + measured_style + ", $model using 1:2" + model_style + "\n";
    // One legend, below the magnitude; the other panels keep the same room below them.
    script += "set key off\nset bmargin 5\n";
    script += "set origin 0.36,0\nset size 0.32,0.92\nunset logscale y\nset yrange [-190:190]\nset ytics -180,90,180\n"
              "set title " +
              gnuplot_quoted(std::string(function.title) + ": phase") +
              "\nset ylabel 'phase (degrees, lag positive)'\n";
    script += "plot $measured using 1:3" + measured_style + ", $model using 1:3" + model_style + "\n";
    const std::string part_unit = unit.empty() || unit == "–" ? "" : " (" + unit + ")";
    script += "set origin 0.68,0\nset size 0.32,0.92\nunset logscale x\nset autoscale y\nset ytics auto\n"
              "set size ratio -1\nset rmargin 6\nset title 'Nyquist plot'\nset xlabel " + gnuplot_quoted("real part" + part_unit) +
              "\nset ylabel " + gnuplot_quoted("imaginary part" + part_unit) + "\n";
    // The panel is narrow: three ticks at most across, in engineering notation (20.0m, 500.0µ),
    // leave room for each label.
    script += "set format x '%.1s%c'\nset format y '%.1s%c'\n";
    if (std::isfinite(real_high - real_low) && real_high > real_low) {
        script += "set xtics ";
        append_gnuplot_number(script, 2.0 * tick_step_for(real_high - real_low));
        script += "\n";
    }
    script += "plot $measured using 4:5" + measured_style + ", $model using 4:5" + model_style + "\n";
    script += "unset multiplot\n";
    return run_gnuplot(script, errors);
}

}  // namespace sdof_frf
