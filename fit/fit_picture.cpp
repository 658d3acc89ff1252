#include "fit/fit_picture.h"

#include <algorithm>
#include <cmath>

#include "stream/gnuplot_run.h"
#include "stream/message_text.h"
#include "text/gnuplot_text.h"

namespace sdof_frf {

namespace {

constexpr double pi = 3.141592653589793;
// As many model points as the curve needs to be smooth, as many measured points as a panel shows.
constexpr std::size_t model_points = 2000, largest_measured_points = 4000;
// The picture: 1800 pixels wide, text no smaller than 1/120 of that.
constexpr int text_size = 16;

// A block of frequency, magnitude, lag-positive phase in degrees, real and imaginary part.
void append_point(std::string& script, double frequency, complex_value value)
{
    append_gnuplot_number(script, frequency);
    script += ' ';
    append_gnuplot_number(script, std::abs(value));
    script += ' ';
    append_gnuplot_number(script, value == complex_value(0.0, 0.0) ? NAN : -std::arg(value) * 180.0 / pi);
    script += ' ';
    append_gnuplot_number(script, value.real());
    script += ' ';
    append_gnuplot_number(script, value.imag());
    script += '\n';
}

}  // namespace

bool fit_pictures_drawable() { return true; }

bool draw_fit_picture(const fit_options& options, const measured_frf& measured, const fit_result& fit,
                      const std::string& named, const std::string& path, const error_channel& errors)
{
    std::string script = gnuplot_terminal(picture_format_of(named), 1800, 650, text_size, 9) + "set encoding utf8\nset output " + gnuplot_quoted(path) + "\n";
    script += "$measured << EOD\n";
    const std::size_t stride = fit.used.size() / largest_measured_points + 1;
    for (std::size_t i = 0; i < fit.used.size(); i += stride) {
        const std::size_t k = fit.used[i];
        append_point(script, measured.frequency[k], {measured.real[k], measured.imag[k]});
    }
    script += "EOD\n$model << EOD\n";
    // The model over the band, on a logarithmic grid where the band spans more than two decades.
    const bool logarithmic = fit.band_low > 0.0 && fit.band_high / fit.band_low > 100.0;
    for (std::size_t i = 0; i < model_points; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(model_points - 1);
        const double frequency = logarithmic ? fit.band_low * std::pow(fit.band_high / fit.band_low, t)
                                             : fit.band_low + t * (fit.band_high - fit.band_low);
        append_point(script, frequency, fitted_value(fit, frequency));
    }
    script += "EOD\n";
    double real_low = INFINITY, real_high = -INFINITY;
    for (std::size_t i = 0; i < model_points; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(model_points - 1);
        const double real = fitted_value(fit, fit.band_low + t * (fit.band_high - fit.band_low)).real();
        real_low = std::fmin(real_low, real);
        real_high = std::fmax(real_high, real);
    }
    const std::string name(entry_of(fit.model.function).name);
    script += "set multiplot title " +
              gnuplot_quoted("sdof_frf_fit: fn " + axis_style_number(fit.natural_frequency.value) + " Hz, ζ " + axis_style_number(fit.damping_ratio.value) +
                     " (" + name + " in " + shown_as_text(options.input) + ")") +
              " font 'sans,20'\n";
    script += "set grid\nset key below horizontal\nset bmargin 6\nset xlabel 'frequency (Hz)'\n";
    script += logarithmic ? "set logscale x\nset format x '%g'\n" : "";
    const std::string measured_style = " with points pointtype 7 pointsize 0.6 linecolor rgb '#0072B2' title 'measured'";
    const std::string model_style = " with lines linewidth 2 linecolor rgb '#D55E00' title 'fitted'";
    script += "set origin 0,0\nset size 0.36,0.93\nset logscale y\nset format y '%g'\nset title " +
              gnuplot_quoted(std::string(entry_of(fit.model.function).title) + ": magnitude") + "\nset ylabel 'magnitude'\n";
    script += "plot $measured using 1:2" + measured_style + ", $model using 1:2" + model_style + "\n";
    // One legend, below the magnitude; the other panels keep the same room below them.
    script += "set key off\nset bmargin 5\n";
    script += "set origin 0.36,0\nset size 0.36,0.93\nunset logscale y\nset yrange [-190:190]\nset ytics -180,90,180\n"
              "set title " +
              gnuplot_quoted(std::string(entry_of(fit.model.function).title) + ": phase") +
              "\nset ylabel 'phase (degrees, lag positive)'\n";
    script += "plot $measured using 1:3" + measured_style + ", $model using 1:3" + model_style + "\n";
    script += "set origin 0.72,0\nset size 0.28,0.93\nunset logscale x\nset autoscale y\nset ytics auto\n"
              "set size ratio -1\nset title 'Nyquist plot'\nset xlabel 'real part'\nset ylabel 'imaginary part'\n";
    // The panel is narrow: a few ticks leave room for each label.
    if (std::isfinite(real_high - real_low) && real_high > real_low) {
        script += "set xtics ";
        append_gnuplot_number(script, tick_step_for(real_high - real_low));
        script += "\n";
    }
    script += "plot $measured using 4:5" + measured_style + ", $model using 4:5" + model_style + "\n";
    script += "unset multiplot\n";
    return run_gnuplot(script, errors);
}

}  // namespace sdof_frf
