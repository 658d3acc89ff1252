#include "plot/plot_script.h"

#include <charconv>
#include <cmath>

#include "text/number_text.h"
#include "text/number_text_limits.h"

namespace sdof_frf {

namespace {

void append_number(std::string& script, double value)
{
    if (!std::isfinite(value)) {
        script += "NaN";
        return;
    }
    char text[32];
    script.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string number_text(double value)
{
    std::string text;
    append_number(text, value);
    return text;
}

// A gnuplot string in single quotes, in which a quote is written twice.
std::string quoted(std::string_view text)
{
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("''") : std::string(1, c);
    return result + "'";
}

std::string unit_suffix(const transfer_function_entry& function, std::optional<units> unit_system)
{
    if (!unit_system) return "";
    const std::string_view unit = *unit_system == units::metric ? function.metric_unit : function.english_unit;
    return std::string(" (").append(unit).append(")");
}

// The name of a panel's data block in the script.
std::string data_block_name(int panel)
{
    if (panel == nyquist_panel) return std::string("$").append(entry_of(nyquist_function).name).append("_nyquist");
    for (transfer_function function : all_transfer_functions) {
        if (panel == magnitude_panel(function)) return std::string("$").append(entry_of(function).name).append("_magnitude");
        if (panel == phase_panel(function)) return std::string("$").append(entry_of(function).name).append("_phase");
    }
    return "";
}

void append_data_block(std::string& script, int panel, const curve_thinning& curve)
{
    script.append(data_block_name(panel)).append(" << EOD\n");
    for (const drawn_point& point : curve.kept) {
        for (double value : point.column) {
            append_number(script, value);
            script += ' ';
        }
        script += '\n';
    }
    script += "EOD\n";
}

struct panel_place {
    double x, y, width, height;
};

void place(std::string& script, const panel_place& at)
{
    script += "set origin " + std::to_string(at.x) + "," + std::to_string(at.y) + "\n";
    script += "set size " + std::to_string(at.width) + "," + std::to_string(at.height) + "\n";
}

// The range of one axis for the drawable span [low, high]. gnuplot's own choice, widened to
// the next ticks, where that is safe; otherwise given: around a single value, and near the
// ends of what gnuplot can draw.
std::string range_command(char axis, double low, double high, bool logarithmic)
{
    constexpr double comfortable = 1e290, widest = 1e307;
    const std::string name(1, axis);
    if (logarithmic) {
        bool safe = low >= 1.0 / comfortable && high <= comfortable && high > low * (1.0 + 1e-9);
        if (safe) return "set autoscale " + name + "\n";
        double bottom = low / 10.0, top = high * 10.0;
        if (top > widest) top = widest;
        if (!(bottom > 0.0)) bottom = low;
        return "set " + name + "range [" + number_text(bottom) + ":" + number_text(top) + "]\n";
    }
    // A linear axis needs a span of about 1e-300 or more: a narrower one shows nothing.
    constexpr double narrowest_half = 1e-299;
    const double size = std::fmax(std::fabs(low), std::fabs(high));
    bool safe = size <= comfortable && high - low > size * 1e-9 && high - low > 1.0 / comfortable;
    if (safe) return "set autoscale " + name + "\n";
    // Halves keep the sum and the difference finite.
    double middle = low / 2.0 + high / 2.0;
    double half = high / 2.0 - low / 2.0;
    half = half > size * 1e-9 ? half * 1.1 : (size > 0.0 ? size * 0.1 : 1.0);
    half = std::fmax(half, narrowest_half);
    double bottom = std::fmax(middle - half, -widest), top = std::fmin(middle + half, widest);
    return "set " + name + "range [" + number_text(bottom) + ":" + number_text(top) + "]\n";
}

struct panel_axes {
    bool log_x;
    bool log_y;
    bool y_range_given;  // the phase's fixed range
};

// The curve of a panel, or what stands in its place when it has nothing to draw.
void plot_panel(std::string& script, const panel_extent& extent, panel_axes axes, const std::string& plot_clause,
                const std::string& style)
{
    const bool log_x = axes.log_x;
    if (extent.drawable == 0) {
        // An empty frame: fixed ranges, the note in its middle, a constant outside the range.
        script += log_x ? "set xrange [1:10]\n" : "set xrange [0:1]\n";
        script += "set yrange [1:10]\nset ytics auto\n";
        script += "set label 1 'no finite values' at graph 0.5, graph 0.5 center\n";
        script += "set format x ''\nset format y ''\n";  // no numbers on axes that show nothing
        script += "plot 1000 notitle\nunset label 1\n";
        script += log_x ? "set format x '%g'\n" : "set format x '% h'\n";
        script += "set format y '%g'\n";
        return;
    }
    script += range_command('x', extent.x_low, extent.x_high, log_x);
    if (!axes.y_range_given) script += range_command('y', extent.y_low, extent.y_high, axes.log_y);
    const char* how = extent.drawable == 1 ? " with points pointtype 7 pointsize 0.8" : " with lines linewidth 1.5";
    script += "plot " + plot_clause + how + style + "\n";
}

// A tick step of 1, 2 or 5 times a power of ten that gives about four ticks over `span`.
double tick_step_for(double span)
{
    const double decade = std::pow(10.0, std::floor(std::log10(span / 4.0)));  // span / decade in [4, 40)
    for (double multiple : {1.0, 2.0, 5.0})
        if (span / (multiple * decade) <= 6.0) return multiple * decade;
    return 10.0 * decade;
}

void mark_natural_frequency(std::string& script, double natural_frequency, const panel_extent& extent)
{
    script += "unset arrow\n";
    // Only inside the panel: outside its range gnuplot would draw the line over the labels.
    if (extent.drawable == 0 || !(natural_frequency >= extent.x_low && natural_frequency <= extent.x_high)) return;
    script += "set arrow from " + number_text(natural_frequency) + ", graph 0 to " + number_text(natural_frequency) +
              ", graph 1 nohead dashtype 2 linewidth 1.2 linecolor rgb '#c0392b'\n";
}

}  // namespace

std::string make_plot_script(const plot_data& data, const plot_options& options, const std::string& picture_path)
{
    std::string script;
    script += "set terminal svg size 1800,1300 dynamic noenhanced font 'sans,11' background rgb 'white'\n";
    script += "set encoding utf8\n";
    script += "set output " + quoted(picture_path) + "\n";
    for (int panel = 0; panel < panel_count; ++panel) append_data_block(script, panel, data.curves[panel]);

    std::string heading = "sdof_frf: frequency response functions";
    if (!std::isnan(data.natural_frequency)) {
        char text[number_text_capacity];
        heading += " (natural frequency " + std::string(text, g_style_text(data.natural_frequency, 4, text)) +
                   " Hz, dashed)";
    }
    script += "set multiplot title " + quoted(heading) + " font 'sans,14'\n";
    script += "set grid\nset key off\nset xlabel 'frequency (Hz)'\n";
    // '%g' keeps decade labels short at any step (1e-05, 0.0001, …), so they never run together.
    script += options.log_frequency ? "set logscale x\nset format x '%g'\n" : "unset logscale x\n";
    const bool log_x = options.log_frequency;

    // Four columns; each function a magnitude panel over its phase panel; the Nyquist plot last.
    const double width = 0.25, height = 0.235, top = 0.955;
    for (transfer_function each : all_transfer_functions) {
        const transfer_function_entry& function = entry_of(each);
        const int k = static_cast<int>(index_of(each));
        const int column = k % 4, half = k / 4;
        const double magnitude_y = top - height * (2 * half + 1);

        const panel_extent& magnitude = data.panels[magnitude_panel(each)];
        place(script, {column * width, magnitude_y, width, height});
        mark_natural_frequency(script, data.natural_frequency, magnitude);
        script += "set title " + quoted(std::string(function.title) + ": magnitude") + "\n";
        script += "set logscale y\nset ytics auto\nset format y '%g'\n";
        script += "set ylabel " + quoted("magnitude" + unit_suffix(function, options.unit_system)) + "\n";
        plot_panel(script, magnitude, {log_x, true, false}, data_block_name(magnitude_panel(each)) + " using 1:2",
                   " linecolor rgb '#1f5fa8' title " + quoted(std::string(function.name) + " magnitude"));

        const panel_extent& phase = data.panels[phase_panel(each)];
        place(script, {column * width, magnitude_y - height, width, height});
        mark_natural_frequency(script, data.natural_frequency, phase);
        script += "set title " + quoted(std::string(function.title) + ": phase") + "\n";
        script += "unset logscale y\nset yrange [-190:190]\nset ytics -180,90,180\n";
        script += "set ylabel 'phase (degrees, lag positive)'\n";
        plot_panel(script, phase, {log_x, false, true}, data_block_name(phase_panel(each)) + " using 1:2",
                   " linecolor rgb '#1f7a3a' title " + quoted(std::string(function.name) + " phase"));
        script += "set autoscale y\nset ytics auto\n";
    }

    // Equal scales on both axes, so that the compliance's circle is a circle; its own margin
    // keeps the tick labels inside the picture.
    const transfer_function_entry& compliance = entry_of(nyquist_function);
    place(script, {3 * width, top - 4 * height, width, 2 * height});
    script += "unset arrow\nunset logscale x\nset format x '%g'\n";
    // Equal scales where the two spans are alike; a circle squeezed into a line is no help.
    const panel_extent& nyquist = data.panels[nyquist_panel];
    const double real_span = nyquist.x_high - nyquist.x_low, imaginary_span = nyquist.y_high - nyquist.y_low;
    const bool alike = real_span > 0.0 && imaginary_span > 0.0 && imaginary_span / real_span < 50.0 &&
                       real_span / imaginary_span < 50.0;
    script += alike ? "set size ratio -1\n" : "set size noratio\n";
    script += "set rmargin 6\n";
    // The panel is narrow: a few ticks leave room for each label.
    if (nyquist.drawable > 1 && std::isfinite(real_span) && real_span > 0.0)
        script += "set xtics " + number_text(tick_step_for(real_span)) + "\n";
    script += "set title 'Compliance: Nyquist plot'\n";
    script += "set xlabel " + quoted("real part" + unit_suffix(compliance, options.unit_system)) + "\n";
    script += "set ylabel " + quoted("imaginary part" + unit_suffix(compliance, options.unit_system)) + "\n";
    plot_panel(script, data.panels[nyquist_panel], {false, false, false},
               data_block_name(nyquist_panel) + " using 1:2",
               " linecolor rgb '#7d3c98' title 'compliance Nyquist'");
    script += "unset multiplot\n";
    return script;
}

}  // namespace sdof_frf
