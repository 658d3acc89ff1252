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
// The room a record's small panel gives its margins and axis labels, in pixels.
constexpr double record_panel_margins = 140.0;
// The Nyquist panel's plotting area, in pixels, before equal scales narrow it.
constexpr double nyquist_area_width = 350.0, nyquist_area_height = 420.0;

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

namespace {

// A model curve of the picture: its points, how it is drawn, what the legend calls it.
struct model_curve {
    std::vector<std::pair<double, complex_value>> points;
    std::string style;  // " with lines ... title '...'"
};

// The picture of measured points and model curves: magnitude and phase over frequency and the
// Nyquist plot, dashed lines at `marked` frequencies in the frequency panels.
bool draw_curves(const fit_options& options, const measured_frf& measured, const std::vector<std::size_t>& shown,
                 transfer_function drawn, const std::vector<model_curve>& curves, const std::vector<double>& marked,
                 const std::string& title, double band_low, double band_high, const std::string& named,
                 const std::string& path, const error_channel& errors)
{
    std::string script = gnuplot_terminal(picture_format_of(named), 1800, 700, text_size, 9) + "set encoding utf8\nset output " + gnuplot_quoted(path) + "\n";
    script += "$measured << EOD\n";
    const std::size_t stride = shown.size() / largest_measured_points + 1;
    for (std::size_t i = 0; i < shown.size(); i += stride) {
        const std::size_t k = shown[i];
        append_point(script, measured.frequency[k], {measured.real[k], measured.imag[k]});
    }
    script += "EOD\n";
    double real_low = INFINITY, real_high = -INFINITY, imag_low = INFINITY, imag_high = -INFINITY;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        script += "$model" + std::to_string(c) + " << EOD\n";
        for (const auto& [frequency, value] : curves[c].points) {
            append_point(script, frequency, value);
            real_low = std::fmin(real_low, value.real());
            real_high = std::fmax(real_high, value.real());
            imag_low = std::fmin(imag_low, value.imag());
            imag_high = std::fmax(imag_high, value.imag());
        }
        script += "EOD\n";
    }
    const bool logarithmic = band_low > 0.0 && band_high / band_low > 100.0;
    const transfer_function_entry& function = entry_of(drawn);
    const std::optional<units> system = options.unit_system ? options.unit_system : measured.unit_system;
    const std::string unit = system ? std::string(*system == units::metric ? function.metric_unit : function.english_unit)
                             : unit_needs_no_system(function) ? std::string(function.metric_unit) : std::string();
    const std::string magnitude_label = unit.empty() || unit == "–" ? "magnitude" : "magnitude (" + unit + ")";
    script += "set multiplot title " + gnuplot_quoted(title) + " font 'sans,20'\n";
    script += "set grid\nset key off\nset bmargin 4\nset lmargin 14\nset xlabel 'frequency (Hz)'\n";
    script += logarithmic ? "set logscale x\nset format x '%g'\n" : "";
    for (double frequency : marked) {
        script += "set arrow from ";
        append_gnuplot_number(script, frequency);
        script += ", graph 0 to ";
        append_gnuplot_number(script, frequency);
        script += ", graph 1 nohead dashtype 2 linecolor rgb '#555555'\n";
    }
    const std::string measured_style = " with points pointtype 7 pointsize 0.6 linecolor rgb '#0072B2' title 'measured'";
    const auto plot_of = [&](const char* columns) {
        std::string plot = "plot $measured using " + std::string(columns) + measured_style;
        for (std::size_t c = 0; c < curves.size(); ++c)
            plot += ", $model" + std::to_string(c) + " using " + columns + curves[c].style;
        return plot + "\n";
    };
    script += "set origin 0,0.08\nset size 0.36,0.84\nset logscale y\nset format y '%g'\nset title " +
              gnuplot_quoted(std::string(function.title) + ": magnitude") + "\nset ylabel " + gnuplot_quoted(magnitude_label) +
              "\n";
    script += plot_of("1:2");
    script += "set origin 0.36,0.08\nset size 0.32,0.84\nunset logscale y\nset yrange [-190:190]\nset ytics -180,90,180\n"
              "set title " +
              gnuplot_quoted(std::string(function.title) + ": phase") +
              "\nset ylabel 'phase (degrees, lag positive)'\n";
    script += plot_of("1:3");
    const std::string part_unit = unit.empty() || unit == "–" ? "" : " (" + unit + ")";
    script += "unset arrow\nset origin 0.68,0.08\nset size 0.32,0.84\nunset logscale x\nset autoscale y\nset ytics auto\n"
              "set rmargin 6\nset title 'Nyquist plot'\nset xlabel " + gnuplot_quoted("real part" + part_unit) +
              "\nset ylabel " + gnuplot_quoted("imaginary part" + part_unit) + "\n";
    // The plotting area of the panel (576 by 588 pixels less the margins, the title, the axis
    // labels and the legend's room); equal scales narrow one side to the other's share, and are
    // kept only while that side still holds three lines of text. Ticks in engineering notation
    // (20.0m, 500.0µ), as many as leave a label's room (six characters across, two lines up).
    const double real_span = real_high - real_low, imag_span = imag_high - imag_low;
    double area_width = nyquist_area_width, area_height = nyquist_area_height;
    const bool equal = nyquist_scales_equal(real_span, imag_span) &&
                       std::fmin(area_width * imag_span / real_span, area_height) >= 3.0 * text_size;
    if (equal) {
        area_width = std::fmin(area_width, area_height * real_span / imag_span);
        area_height = std::fmin(area_height, area_width * imag_span / real_span);
    }
    script += equal ? "set size ratio -1\n" : "set size noratio\n";
    script += "set format x '%.1s%c'\nset format y '%.1s%c'\n";
    if (std::isfinite(real_span) && real_span > 0.0) {
        script += "set xtics ";
        append_gnuplot_number(script, nice_step(real_span, std::fmax(1.0, std::floor(area_width / (8.0 * 0.6 * text_size)))));
        script += "\n";
    }
    if (std::isfinite(imag_span) && imag_span > 0.0) {
        script += "set ytics ";
        append_gnuplot_number(script, nice_step(imag_span, std::fmax(1.0, std::floor(area_height / (2.0 * text_size)))));
        script += "\n";
    }
    script += plot_of("4:5");
    // One legend in a strip of its own across the picture's foot, in a row however many the
    // curves.
    script += gnuplot_foot_strip(0.06) + "set key on center center horizontal\n";
    std::string entries = "plot 2 notitle, keyentry" + measured_style;
    for (const model_curve& curve : curves)
        if (curve.style.find(" notitle") == std::string::npos) entries += ", keyentry" + curve.style;
    script += entries + "\n";
    script += "unset multiplot\n";
    return run_gnuplot(script, errors);
}

}  // namespace

bool draw_fit_picture(const fit_options& options, const measured_frf& measured, const fit_result& fit,
                      const std::string& named, const std::string& path, const error_channel& errors)
{
    model_curve model{{}, " with lines linewidth 2 linecolor rgb '#D55E00' title 'fitted'"};
    for (double frequency : model_frequencies(fit)) model.points.emplace_back(frequency, fitted_value(fit, frequency));
    const std::string title = "sdof_frf_fit: fn " +
                              value_with_error(fit.natural_frequency.value, fit.natural_frequency.standard_error) + " Hz, ζ " +
                              value_with_error(fit.damping_ratio.value, fit.damping_ratio.standard_error) + " (" +
                              std::string(entry_of(fit.model.function).name) + " in " + shown_as_text(options.input) + ")";
    return draw_curves(options, measured, fit.used, fit.model.function, {model}, {}, title, fit.band_low, fit.band_high,
                       named, path, errors);
}

bool draw_modes_picture(const fit_options& options, const measured_frf& measured, const std::vector<mode_fit>& modes,
                        const std::string& named, const std::string& path, const error_channel& errors)
{
    std::vector<const fit_result*> usable;
    for (const mode_fit& mode : modes)
        if (mode.fit.failure.empty()) usable.push_back(&mode.fit);
    if (usable.empty() || !measured.function) return draw_curves(options, measured, {}, *measured.function, {}, {},
                                                                  "sdof_frf_fit: no mode", 0.0, 0.0, named, path, errors);
    const double low = modes.front().band.from_hz, high = modes.back().band.to_hz;
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < measured.frequency.size(); ++i)
        if (measured.frequency[i] >= low && measured.frequency[i] <= high) shown.push_back(i);
    // The sum of the modal terms over the whole band, with every mode's own fine grid; each mode
    // thin in its band.
    std::vector<double> frequencies;
    for (std::size_t i = 0; i < model_points; ++i)
        frequencies.push_back(low + (high - low) * static_cast<double>(i) / static_cast<double>(model_points - 1));
    std::vector<model_curve> curves(1);
    curves[0].style = " with lines linewidth 2 linecolor rgb '#D55E00' title 'sum of the modes'";
    std::vector<double> marked;
    std::string title = "sdof_frf_fit: " + std::to_string(usable.size()) + (usable.size() == 1 ? " mode" : " modes") + ", fn";
    for (const fit_result* fit : usable) {
        const std::vector<double> own = model_frequencies(*fit);
        frequencies.insert(frequencies.end(), own.begin(), own.end());
        model_curve mode{{}, std::string(" with lines linewidth 1 linecolor rgb '#009E73' ")
                                 .append(fit == usable.front() ? "title 'each mode'" : "notitle")};
        for (double frequency : own) mode.points.emplace_back(frequency, modes_value({fit}, *measured.function, frequency, false));
        curves.push_back(std::move(mode));
        marked.push_back(fit->natural_frequency.value);
        title.append(" ").append(text_with_digits(fit->natural_frequency.value, 5));
    }
    title.append(" Hz (").append(entry_of(*measured.function).name).append(" in ").append(shown_as_text(options.input)).append(")");
    std::sort(frequencies.begin(), frequencies.end());
    for (double frequency : frequencies) curves[0].points.emplace_back(frequency, modes_value(usable, *measured.function, frequency, false));
    return draw_curves(options, measured, shown, *measured.function, curves, marked, title, low, high, named, path, errors);
}

bool draw_records_picture(const fit_options& options, const std::vector<drawn_record>& records, std::size_t total,
                          const std::string& named, const std::string& path, const error_channel& errors)
{
    // Four panels a row, 400 pixels a row, a strip for the heading and one for the caption.
    const std::size_t count = std::max<std::size_t>(records.size(), 1), columns = std::min<std::size_t>(count, 4);
    const std::size_t rows = (count + columns - 1) / columns;
    const double heading = 60.0, caption = 70.0, row = 400.0, height = heading + caption + row * static_cast<double>(rows);
    std::string script = gnuplot_terminal(picture_format_of(named), 1800, static_cast<int>(height), text_size, 7 * static_cast<int>(rows)) +
                         "set encoding utf8\nset output " + gnuplot_quoted(path) + "\n";
    for (std::size_t r = 0; r < records.size(); ++r) {
        script += "$record" + std::to_string(r) + " << EOD\n";
        for (const auto& point : records[r].points) {
            for (double value : point) {
                append_gnuplot_number(script, value);
                script += ' ';
            }
            script += '\n';
        }
        script += "EOD\n";
    }
    std::string title = "sdof_frf_fit: " + std::to_string(total) + (total == 1 ? " record" : " records") + " of " +
                        shown_as_text(options.input) + ": magnitude measured and the sum of the modes";
    script += "set multiplot title " + gnuplot_quoted(title) + " font 'sans,20'\n";
    script += "set grid\nset key off\nset logscale y\nset format y '%g'\nset xlabel 'frequency (Hz)'\n";
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Each panel's unit, its record's function's in the units given.
        const transfer_function_entry& entry = entry_of(records[r].function);
        const std::optional<units> system = options.unit_system;
        const std::string unit = system ? std::string(*system == units::metric ? entry.metric_unit : entry.english_unit)
                                 : unit_needs_no_system(entry) ? std::string(entry.metric_unit) : std::string();
        script += "set ylabel " + gnuplot_quoted(unit.empty() || unit == "–" ? "magnitude" : "magnitude (" + unit + ")") + "\n";
        const double x = static_cast<double>(r % columns) / static_cast<double>(columns);
        const double y = (caption + row * static_cast<double>(rows - 1 - r / columns)) / height;
        script += "set origin " + std::to_string(x) + "," + std::to_string(y) + "\nset size " +
                  std::to_string(1.0 / static_cast<double>(columns)) + "," + std::to_string(row / height) + "\n";
        // Frequency ticks as many as leave room for their labels (the widest end's digits and
        // two more) across the panel's plotting area, the axis the record's own span.
        if (records[r].points.size() > 1) {
            const double low = records[r].points.front()[0], high = records[r].points.back()[0];
            const double label = static_cast<double>(std::max(gnuplot_number(low).size(), gnuplot_number(high).size()) + 2);
            const double area = 1800.0 / static_cast<double>(columns) - record_panel_margins;
            script += "set autoscale xfix\nset xtics ";
            append_gnuplot_number(script, nice_step(high - low, std::fmax(1.0, std::floor(area / (label * 0.6 * text_size)))));
            script += "\n";
        }
        script += "set title " + gnuplot_quoted("record " + std::to_string(records[r].record) +
                                                (records[r].name.empty() ? "" : ": " + shown_as_text(records[r].name))) + "\n";
        script += "plot $record" + std::to_string(r) + " using 1:2 with points pointtype 7 pointsize 0.4 linecolor rgb '#0072B2', "
                  "$record" + std::to_string(r) + " using 1:3 with lines linewidth 2 linecolor rgb '#D55E00'\n";
    }
    // The caption's strip: the legend, and the records left out.
    script += "unset logscale y\nset lmargin 0\nset rmargin 0\nset tmargin 0\nset bmargin 0\n" + gnuplot_foot_strip(caption / height);
    script += "set key on at graph 0.5,0.95 center top horizontal\n";
    if (total > records.size())
        script += "set label 1 " +
                  gnuplot_quoted("the other " + std::to_string(total - records.size()) +
                                 (total - records.size() == 1 ? " record is" : " records are") +
                                 " not drawn: the table and the JSON hold them") +
                  " at graph 0.5,0.2 center\n";
    script += "plot 2 notitle, keyentry with points pointtype 7 pointsize 0.8 linecolor rgb '#0072B2' title 'measured', "
              "keyentry with lines linewidth 2 linecolor rgb '#D55E00' title 'sum of the modes'\n";
    script += "unset multiplot\n";
    return run_gnuplot(script, errors);
}

}  // namespace sdof_frf
