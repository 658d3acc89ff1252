#include "plot/plot_script.h"

#include <cmath>
#include <optional>

#include "stream/message_text.h"
#include "text/gnuplot_text.h"

namespace sdof_frf {

namespace {

// The unit of a function's magnitude in the picture's units; one that is the same in both
// systems (a ratio, s²) whatever they are.
std::string_view unit_of(const transfer_function_entry& function, picture_units labelled)
{
    if (unit_needs_no_system(function)) return function.metric_unit;
    if (!labelled) return "";
    return *labelled == units::metric ? function.metric_unit : function.english_unit;
}

std::string unit_suffix(const transfer_function_entry& function, picture_units labelled)
{
    const std::string_view unit = unit_of(function, labelled);
    if (unit.empty()) return "";
    return std::string(" (").append(unit).append(")");
}

// The magnitude axis's label: the quantity, in dB re 1 of its unit where it has one.
std::string magnitude_label(const transfer_function_entry& function, const plot_options& options, picture_units labelled)
{
    if (options.magnitude == magnitude_scale::logarithmic) return "magnitude" + unit_suffix(function, labelled);
    const std::string_view unit = unit_of(function, labelled);
    if (unit.empty() || unit == "–" || unit == "ratio") return "magnitude (dB)";
    return std::string("magnitude (dB re 1 ").append(unit).append(")");
}

// A response's amplitude axis: its unit in the picture's units (g where the runs' accelerations
// are in g), in dB re 1 of it where magnitudes are in dB.
std::string amplitude_label(const response_entry& response, const plot_options& options, picture_units labelled,
                            bool in_g)
{
    const bool known = labelled || (in_g && response.quantity == physical_quantity::acceleration);
    const std::string unit(known ? unit_of(response.quantity, labelled.value_or(units::metric), in_g) : "");
    if (options.magnitude == magnitude_scale::logarithmic) return unit.empty() ? "amplitude" : "amplitude (" + unit + ")";
    return unit.empty() ? "amplitude (dB)" : "amplitude (dB re 1 " + unit + ")";
}

// The colours of the curves: one run as it has always been drawn; in a comparison a colour per
// run from a palette that colour-blind eyes tell apart (Okabe and Ito), darkest first.
constexpr const char* comparison_colours[largest_run_count] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                                               "#E69F00", "#56B4E9", "#000000", "#F0E442"};
struct curve_colours {
    const char* magnitude;
    const char* phase;
    const char* nyquist;
    const char* natural_frequency;
};

curve_colours colours_of(std::size_t run, std::size_t run_count)
{
    if (run_count == 1) return {"#1f5fa8", "#1f7a3a", "#7d3c98", "#c0392b"};
    const char* colour = comparison_colours[run];
    return {colour, colour, colour, colour};
}

// The name of a run's panel's data block in the script.
std::string data_block_name(std::size_t run, std::size_t run_count, int panel)
{
    std::string name = run_count == 1 ? "$" : "$run" + std::to_string(run + 1) + "_";
    if (panel == nyquist_panel) return name.append(entry_of(nyquist_function).name).append("_nyquist");
    for (transfer_function function : all_transfer_functions) {
        if (panel == magnitude_panel(function)) return name.append(entry_of(function).name).append("_magnitude");
        if (panel == phase_panel(function)) return name.append(entry_of(function).name).append("_phase");
    }
    for (std::size_t i = 0; i < response_entries.size(); ++i) {
        const auto response = static_cast<response_quantity>(i);
        if (panel == magnitude_panel(response)) return name.append(response_entries[i].name).append("_amplitude");
        if (panel == phase_panel(response)) return name.append(response_entries[i].name).append("_response_phase");
    }
    return name;
}

void append_data_block(std::string& script, const std::string& name, const curve_thinning& curve)
{
    script.append(name).append(" << EOD\n");
    for (const drawn_point& point : curve.kept) {
        for (double value : point.column) {
            append_gnuplot_number(script, value);
            script += ' ';
        }
        script += '\n';
    }
    script += "EOD\n";
}

struct panel_place {
    double x, y, width, height;
};

// The picture's default size in pixels (SVG and PNG), its text and its heading: no text smaller
// than 1/120 of its width.
constexpr double default_width = 1800.0, default_row = 650.0;
constexpr double default_text = 16.0, default_heading_text = 20.0;
static_assert(default_text * 120 >= default_width);
// The least row at 1800 pixels: two panels of 300, each with a plotting area of 120 or more
// inside its frame once its title, tick labels and axis label are placed.
constexpr double least_row = 600.0;

// The strips at the top for the heading and at the bottom for a comparison's legend (two runs
// a line), and the margin below the last row, in pixels at 1800.
constexpr double heading_pixels = 58.5, legend_pixels = 143.0, bottom_pixels = 19.5;

// The most tick labels an axis of `length` pixels takes, each `label` pixels long along it with
// `gap` pixels between: never two that touch.
double most_labels(double length, double label, double gap)
{
    return std::fmax(2.0, std::floor(length / (label + gap)));
}

// The cells of the picture's grid, in the picture's fractions: a function's magnitude and phase
// panels share one cell, the Nyquist plot fills one; the grid starts at the top, with a strip
// below it for a comparison's legend.
struct panel_layout {
    int columns;
    double width, height, top;
};

void place(std::string& script, const panel_place& at)
{
    script += "set origin " + std::to_string(at.x) + "," + std::to_string(at.y) + "\n";
    script += "set size " + std::to_string(at.width) + "," + std::to_string(at.height) + "\n";
}

// The range of one axis for the drawable span [low, high]. gnuplot's own choice, widened to
// the next ticks, where that is safe; otherwise given: around a single value, and near the
// ends of what gnuplot can draw.
std::string range_command(char axis, double low, double high, bool logarithmic, bool ends_at_data = false)
{
    constexpr double comfortable = 1e290, widest = 1e307;
    const std::string name(1, axis);
    if (logarithmic) {
        bool safe = low >= 1.0 / comfortable && high <= comfortable && high > low * (1.0 + 1e-9);
        if (safe) return "set autoscale " + name + "\n";
        double bottom = low / 10.0, top = high * 10.0;
        if (top > widest) top = widest;
        if (!(bottom > 0.0)) bottom = low;
        return "set " + name + "range [" + gnuplot_number(bottom) + ":" + gnuplot_number(top) + "]\n";
    }
    // A linear axis needs a span of about 1e-300 or more: a narrower one shows nothing.
    constexpr double narrowest_half = 1e-299;
    const double size = std::fmax(std::fabs(low), std::fabs(high));
    bool safe = size <= comfortable && high - low > size * 1e-9 && high - low > 1.0 / comfortable;
    // A linear frequency axis ends at the last frequency drawn, not at the next tick beyond it.
    if (safe) return "set autoscale " + name + (ends_at_data ? "fix" : "") + "\n";
    // Halves keep the sum and the difference finite.
    double middle = low / 2.0 + high / 2.0;
    double half = high / 2.0 - low / 2.0;
    half = half > size * 1e-9 ? half * 1.1 : (size > 0.0 ? size * 0.1 : 1.0);
    half = std::fmax(half, narrowest_half);
    double bottom = std::fmax(middle - half, -widest), top = std::fmin(middle + half, widest);
    return "set " + name + "range [" + gnuplot_number(bottom) + ":" + gnuplot_number(top) + "]\n";
}

// On a logarithmic axis gnuplot labels every decade; a panel has room for a few labels at the
// text's size, so a wide span is labelled every so many decades.
std::string decade_tics(char axis, double low, double high, double most_labels)
{
    const double decades = std::log10(high / low);
    if (!(decades > most_labels) || !std::isfinite(decades)) return std::string("set ") + axis + "tics auto\n";
    const double every = std::ceil(decades / most_labels);
    return std::string("set ") + axis + "tics 1e" + std::to_string(static_cast<int>(every)) + "\n";
}

// The intervals to cut an axis's data span into for `labels` labels: a range of the user's is
// the span itself; one gnuplot finds widens to the next tick at either end, an interval more
// each, so two fewer are asked for (one where there is room for three labels or fewer).
double intervals_for(double labels, bool fixed)
{
    if (fixed) return std::fmax(1.0, labels - 1.0);
    return std::fmax(1.0, labels - (labels > 3.0 ? 2.0 : 1.0));
}

struct panel_axes {
    bool log_x;
    bool log_y;
    bool y_range_given;  // the phase's fixed range
    bool x_is_frequency;
    double x_labels = 6.0;  // the most tick labels each axis has room for
    double y_labels = 4.0;
    std::optional<value_range> x_range;  // the user's
    std::optional<value_range> y_range;
    bool phase_unwrapped = false;         // ticks of 45° or 90° over whatever span
};

// One run's curve in a panel.
struct panel_curve {
    std::string block;
    std::size_t drawable;
    std::string style;
    std::string how;  // how it is drawn where not as lines: " with points ..."
};

// How a measurement and a fitted model are drawn: points, and a dashed line.
constexpr const char* measured_points = " with points pointtype 7 pointsize 0.45";
constexpr const char* fitted_line = " with lines dashtype 2 linewidth 2";

// The curves of a panel, each run's that has something to draw; or what stands in their place
// when none has anything.
void plot_panel(std::string& script, const panel_extent& extent, panel_axes axes, const std::vector<panel_curve>& curves)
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
    const double x_low = axes.x_range ? axes.x_range->low : extent.x_low;
    const double x_high = axes.x_range ? axes.x_range->high : extent.x_high;
    if (axes.x_range)
        script += "set xrange [" + gnuplot_number(x_low) + ":" + gnuplot_number(x_high) + "]\n";
    else
        script += range_command('x', extent.x_low, extent.x_high, log_x, axes.x_is_frequency);
    const double y_low = axes.y_range ? axes.y_range->low : extent.y_low;
    const double y_high = axes.y_range ? axes.y_range->high : extent.y_high;
    if (axes.y_range)
        script += "set yrange [" + gnuplot_number(y_low) + ":" + gnuplot_number(y_high) + "]\n";
    else if (!axes.y_range_given)
        script += range_command('y', extent.y_low, extent.y_high, axes.log_y);
    // Ticks spaced for their labels: decades on logarithmic axes, 1, 2 or 5 times a power of
    // ten on linear ones, 45° or 90° on an unwrapped phase.
    const bool spans = x_high > x_low && std::isfinite(x_high - x_low);
    if (log_x) script += decade_tics('x', x_low, x_high, axes.x_labels);
    else if (spans) script += "set xtics " + gnuplot_number(nice_step(x_high - x_low, intervals_for(axes.x_labels, axes.x_range.has_value()))) + "\n";
    else script += "set xtics auto\n";
    if (axes.phase_unwrapped) {
        const double span = std::fmax(y_high - y_low, 90.0);
        const double step = span / 45.0 <= axes.y_labels ? 45.0 : 90.0 * std::ceil(span / (90.0 * axes.y_labels));
        script += "set ytics " + gnuplot_number(step) + "\n";
    } else if (axes.log_y && !axes.y_range_given) {
        script += decade_tics('y', y_low, y_high, axes.y_labels);
    } else if (!axes.y_range_given && y_high > y_low && std::isfinite(y_high - y_low)) {
        script += "set ytics " + gnuplot_number(nice_step(y_high - y_low, intervals_for(axes.y_labels, axes.y_range.has_value()))) + "\n";
    } else if (!axes.y_range_given) {
        script += "set ytics auto\n";
    }
    std::string clauses;
    for (const panel_curve& curve : curves) {
        if (curve.drawable == 0) continue;
        const std::string how = !curve.how.empty()   ? curve.how
                                : curve.drawable == 1 ? " with points pointtype 7 pointsize 0.8"
                                                      : " with lines linewidth 1.5";
        clauses += (clauses.empty() ? "" : ", ") + curve.block + " using 1:2" + how + curve.style;
    }
    script += "plot " + clauses + "\n";
}

// The dashed line of each run's natural frequency, in the run's colour, where the panel's
// range holds it: outside it gnuplot would draw the line over the labels.
void mark_natural_frequencies(std::string& script, const std::vector<plot_run>& runs, const panel_extent& extent)
{
    script += "unset arrow\n";
    if (extent.drawable == 0) return;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const double natural_frequency = runs[run].data->natural_frequency;
        if (!(natural_frequency >= extent.x_low && natural_frequency <= extent.x_high)) continue;
        script += "set arrow from " + gnuplot_number(natural_frequency) + ", graph 0 to " + gnuplot_number(natural_frequency) +
                  ", graph 1 nohead dashtype 2 linewidth 1.2 linecolor rgb '" +
                  colours_of(run, runs.size()).natural_frequency + "'\n";
    }
}

// Each run's characteristic points in a panel, in the run's colour: a dot and its label. The
// labels go once the panel is drawn.
void mark_points(std::string& script, const std::vector<plot_run>& runs, int panel)
{
    int number = 10;
    for (std::size_t run = 0; run < runs.size(); ++run)
        for (const panel_mark& mark : runs[run].data->marks) {
            if (mark.panel != panel) continue;
            const std::string colour = colours_of(run, runs.size()).natural_frequency;
            script += "set label " + std::to_string(number++) + " " + gnuplot_quoted(mark.text) + " at " +
                      gnuplot_number(mark.x) + "," + gnuplot_number(mark.y) + " point pointtype 7 pointsize 0.9 lc rgb '" +
                      colour + "' offset 0.6,0.6 textcolor rgb '" + colour + "' front\n";
        }
}

void unmark_points(std::string& script, const std::vector<plot_run>& runs, int panel)
{
    int number = 10;
    for (const plot_run& run : runs)
        for (const panel_mark& mark : run.data->marks)
            if (mark.panel == panel) script += "unset label " + std::to_string(number++) + "\n";
}

// A panel's extent over every run.
panel_extent combined_extent(const std::vector<plot_run>& runs, int panel)
{
    panel_extent combined;
    for (const plot_run& run : runs) {
        const panel_extent& extent = run.data->panels[panel];
        if (extent.drawable == 0) continue;
        if (combined.drawable == 0) {
            combined = extent;
            continue;
        }
        combined.drawable += extent.drawable;
        combined.x_low = std::fmin(combined.x_low, extent.x_low);
        combined.x_high = std::fmax(combined.x_high, extent.x_high);
        combined.y_low = std::fmin(combined.y_low, extent.y_low);
        combined.y_high = std::fmax(combined.y_high, extent.y_high);
    }
    return combined;
}

std::vector<panel_curve> curves_of(const std::vector<plot_run>& runs, int panel, const std::string& style_of_one)
{
    std::vector<panel_curve> curves;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const curve_colours colours = colours_of(run, runs.size());
        const char* colour = panel == nyquist_panel      ? colours.nyquist
                           : is_magnitude_panel(panel) ? colours.magnitude
                                                       : colours.phase;
        const std::string style = runs.size() == 1 ? " linecolor rgb '" + std::string(colour) + "'" + style_of_one
                                                   : " linecolor rgb '" + std::string(colour) + "' notitle";
        const plot_run::kind kind = runs[run].drawn_as;
        curves.push_back({data_block_name(run, runs.size(), panel), runs[run].data->panels[panel].drawable, style,
                          kind == plot_run::kind::measured ? measured_points
                          : kind == plot_run::kind::fitted ? fitted_line
                                                           : ""});
    }
    return curves;
}

// "fn 5.033 Hz, ζ 0.05" (or "η 0.1" for a loss factor), as far as the run tells: "fn ?" and
// "ζ ?" where it does not.
std::string system_of(const plot_data& data)
{
    const double fn = data.natural_frequency, zeta = data.damping_ratio, eta = data.loss_factor;
    const std::string damping = !std::isnan(eta) ? "η " + axis_style_number(eta)
                                                 : "ζ " + (std::isnan(zeta) ? std::string("?") : axis_style_number(zeta));
    return "fn " + (std::isnan(fn) ? std::string("?") : axis_style_number(fn) + " Hz") + ", " + damping;
}

// "FOLDER: fn 5.033 Hz, ζ 0.05", and what the picture did with its units.
std::string run_label(const plot_run& run)
{
    std::string label = shown_as_text(run.folder) + ": " + system_of(*run.data);
    if (!run.units_note.empty()) label += " (" + run.units_note + ")";
    return label;
}

// What every run shares, as far as the files tell: their natural frequency, their damping ratio.
std::string shared_by(const std::vector<const plot_run*>& runs)
{
    auto same = [&runs](double plot_data::*field) {
        const std::string first = axis_style_number((*runs.front()->data).*field);
        for (const plot_run* run : runs)
            if (std::isnan((*run->data).*field) || axis_style_number((*run->data).*field) != first) return std::string();
        return first;
    };
    std::string shared;
    if (std::string frequency = same(&plot_data::natural_frequency); !frequency.empty())
        shared = "natural frequency " + frequency + " Hz";
    if (std::string damping = same(&plot_data::damping_ratio); !damping.empty())
        shared += (shared.empty() ? "" : ", ") + std::string("damping ratio ") + damping;
    return shared;
}

std::string heading_of(const std::vector<plot_run>& runs, const plot_options& options)
{
    if (!options.title.empty()) return options.title;
    // The runs themselves: a measurement and its fit name themselves in the legend.
    std::vector<const plot_run*> own;
    for (const plot_run& run : runs)
        if (run.drawn_as == plot_run::kind::run) own.push_back(&run);
    std::string heading = "sdof_frf: frequency response functions";
    if (own.empty()) return heading;
    if (own.size() == 1) return heading + " (" + system_of(*own.front()->data) + "; fn dashed)";
    heading += " of " + std::to_string(own.size()) + " runs";
    if (std::string shared = shared_by(own); !shared.empty()) heading += ", all with " + shared;
    return heading;
}

}  // namespace

std::string picture_title(const std::vector<plot_run>& runs)
{
    std::string title = "sdof_frf_plot:";
    for (std::size_t run = 0; run < runs.size(); ++run)
        title += (run == 0 ? " " : ", ") + shown_as_text(runs[run].folder);
    return title;
}

namespace {

// What a cell of a magnitude over a phase shows: a transfer function's or a response's.
struct bode_cell {
    std::string title;          // "Compliance", "Transmitted force"
    std::string name;           // "compliance", "transmitted_force"
    std::string magnitude_word; // "magnitude", "amplitude"
    std::string magnitude_label;
    int magnitude_panel;
    int phase_panel;
};

bode_cell cell_of(const panel_item& item, const std::vector<plot_run>& runs, const plot_options& options,
                  picture_units labelled)
{
    if (item.response) {
        const response_entry& response = entry_of(*item.response);
        bool in_g = false;
        for (const plot_run& run : runs) in_g = in_g || (run.data->responses[static_cast<std::size_t>(*item.response)] && run.data->acceleration_in_g);
        return {std::string(response.title), std::string(response.name), "amplitude",
                amplitude_label(response, options, labelled, in_g), magnitude_panel(*item.response),
                phase_panel(*item.response)};
    }
    const transfer_function_entry& function = entry_of(item.function);
    return {std::string(function.title), std::string(function.name), "magnitude",
            magnitude_label(function, options, labelled), magnitude_panel(item.function), phase_panel(item.function)};
}

// How many tick labels a panel of a cell has room for, across and up.
struct label_room {
    double across, up;
};

label_room room_of(const picture_geometry& geometry, double panel_height)
{
    const double text = geometry.text;
    // Inside the frame: the panel less its title, its tick labels and its axis label below, and
    // its axis label and tick labels (up to 6 characters) to the left.
    const double area_height = panel_height - 5.0 * text;
    const double area_width = geometry.width / geometry.columns - 8.0 * text;
    // Across: labels of up to 5 characters (0.001, 1e+05) half a line apart; up: a line and a
    // half apart.
    return {most_labels(area_width, 5.0 * 0.6 * text, 0.5 * text), most_labels(area_height, text, 0.5 * text)};
}

// The user's range of a panel's magnitude: its own by name, else every panel's.
std::optional<value_range> magnitude_range_of(const plot_options& options, const std::string& name)
{
    for (const auto& [panel, range] : options.magnitude_ranges)
        if (panel == name) return range;
    return options.magnitude_range;
}

// A magnitude panel over its phase panel, in its cell.
void append_bode_panels(std::string& script, const std::vector<plot_run>& runs, const plot_options& options,
                        const bode_cell& cell, double x, double y, const panel_layout& layout,
                        const picture_geometry& geometry)
{
    const bool log_x = options.log_frequency;
    const bool log_magnitude = options.magnitude == magnitude_scale::logarithmic;
    const double half = layout.height / 2.0;
    const label_room room = room_of(geometry, geometry.row / 2.0);

    const panel_extent magnitude = combined_extent(runs, cell.magnitude_panel);
    place(script, {x, y + half, layout.width, half});
    mark_natural_frequencies(script, runs, magnitude);
    script += "set title " + gnuplot_quoted(cell.title + ": " + cell.magnitude_word) + "\n";
    script += log_magnitude ? "set logscale y\n" : "unset logscale y\n";
    script += "set ytics auto\nset format y '%g'\n";
    script += "set ylabel " + gnuplot_quoted(cell.magnitude_label) + "\n";
    if (magnitude.drawable > 0) mark_points(script, runs, cell.magnitude_panel);
    plot_panel(script, magnitude,
               {log_x, log_magnitude, false, true, room.across, room.up, options.frequency_range,
                magnitude_range_of(options, cell.name), false},
               curves_of(runs, cell.magnitude_panel, " title " + gnuplot_quoted(cell.name + " " + cell.magnitude_word)));
    if (magnitude.drawable > 0) unmark_points(script, runs, cell.magnitude_panel);

    const panel_extent phase = combined_extent(runs, cell.phase_panel);
    place(script, {x, y, layout.width, half});
    mark_natural_frequencies(script, runs, phase);
    // Title and axis label short enough for the narrowest cell and the lowest panel.
    script += "set title " + gnuplot_quoted(cell.title + (options.unwrap_phase ? ": phase, unwrapped" : ": phase")) + "\n";
    script += options.unwrap_phase ? "unset logscale y\n" : "unset logscale y\nset yrange [-190:190]\nset ytics -180,90,180\n";
    script += "set ylabel 'phase (°, lag positive)'\n";
    plot_panel(script, phase,
               {log_x, false, !options.unwrap_phase, true, room.across, room.up, options.frequency_range, std::nullopt,
                options.unwrap_phase},
               curves_of(runs, cell.phase_panel, " title " + gnuplot_quoted(cell.name + " phase")));
    script += "set autoscale y\nset ytics auto\n";
}

// The compliance's Nyquist plot, in its cell. Equal scales on both axes, so that the circle is a
// circle, where the two spans are alike (a circle squeezed into a line is no help); its own
// margin keeps the tick labels inside the picture. The axes it leaves as it found them.
void append_nyquist_panel(std::string& script, const std::vector<plot_run>& runs, const plot_options& options,
                          picture_units labelled, double x, double y, const panel_layout& layout,
                          const picture_geometry& geometry)
{
    const transfer_function_entry& compliance = entry_of(nyquist_function);
    place(script, {x, y, layout.width, layout.height});
    script += "unset arrow\nunset logscale x\nset format x '%g'\n";
    const panel_extent nyquist = combined_extent(runs, nyquist_panel);
    const double real_span = nyquist.x_high - nyquist.x_low, imaginary_span = nyquist.y_high - nyquist.y_low;
    const bool alike = nyquist_scales_equal(real_span, imaginary_span);
    script += alike ? "set size ratio -1\n" : "set size noratio\n";
    script += "set rmargin 6\n";
    // The plotting area: the cell less the labels and margins, narrowed by the equal scales to
    // the real part's share; tick labels of up to 6 characters (-0.005, 1e-05) half a line apart.
    const double text = geometry.text;
    const double area_height = geometry.row - 5.0 * text;
    double area_width = geometry.width / geometry.columns - 14.0 * text;
    if (alike) area_width = std::fmin(area_width, area_height * real_span / imaginary_span);
    const double across = most_labels(area_width, 6.0 * 0.6 * text, 0.5 * text);
    double up = most_labels(area_height, text, 0.5 * text);
    if (alike) up = std::fmin(up, most_labels(area_width * imaginary_span / real_span, text, 0.5 * text));
    script += "set title 'Compliance: Nyquist plot'\n";
    script += "set xlabel " + gnuplot_quoted("real part" + unit_suffix(compliance, labelled)) + "\n";
    script += "set ylabel " + gnuplot_quoted("imaginary part" + unit_suffix(compliance, labelled)) + "\n";
    plot_panel(script, nyquist, {false, false, false, false, across, up, std::nullopt, std::nullopt, false},
               curves_of(runs, nyquist_panel, " title 'compliance Nyquist'"));
    script += "set size noratio\nunset rmargin\nset xtics auto\nset ytics auto\nset xlabel 'frequency (Hz)'\n";
    script += options.log_frequency ? "set logscale x\n" : "unset logscale x\n";
}

// The legend of a comparison across the bottom: each run by its folder, in its colour. gnuplot
// draws no plot of legend entries alone, so a constant outside the range stands with them.
void append_legend(std::string& script, const std::vector<plot_run>& runs, double height, int font)
{
    script += gnuplot_foot_strip(height);
    script += "set key on center center horizontal maxcols 2 reverse Left samplen 3 font 'sans," + std::to_string(font) +
              "'\n";
    std::string entries;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const plot_run::kind kind = runs[run].drawn_as;
        const std::string how = kind == plot_run::kind::measured ? " with points pointtype 7 pointsize 1"
                                : kind == plot_run::kind::fitted ? " with lines dashtype 2 linewidth 3"
                                                                 : " with lines linewidth 3";
        entries += ", keyentry" + how + " linecolor rgb '" + std::string(comparison_colours[run]) + "' title " +
                   gnuplot_quoted(runs[run].legend.empty() ? run_label(runs[run]) : runs[run].legend);
    }
    script += "plot 2 notitle" + entries + "\n";
}

}  // namespace

picture_geometry plan_picture(const plot_options& options, std::size_t panel_cells, std::size_t run_count)
{
    picture_geometry geometry;
    const int count = static_cast<int>(std::max<std::size_t>(panel_cells, 1));
    geometry.columns = count < 4 ? count : 4;
    geometry.rows = (count + geometry.columns - 1) / geometry.columns;
    const bool pdf = options.format == picture_format::pdf;
    geometry.width = options.size ? options.size->width * (pdf ? pixels_per_inch : 1.0) : default_width;
    const double scale = geometry.width / default_width;
    const double fonts = options.font_scale;
    geometry.text = default_text * scale * fonts;
    geometry.heading_text = default_heading_text * scale * fonts;
    geometry.heading = heading_pixels * scale * fonts;
    const bool legend = run_count > 1 && options.legend;
    geometry.legend = (legend ? legend_pixels : bottom_pixels) * scale * fonts;
    const double strips = geometry.heading + geometry.legend;
    geometry.minimum_height = strips + geometry.rows * least_row * scale * std::fmax(1.0, fonts);
    if (options.size) {
        geometry.height = options.size->height * (pdf ? pixels_per_inch : 1.0);
        geometry.row = (geometry.height - strips) / geometry.rows;
    } else {
        geometry.row = default_row * scale * std::fmax(1.0, fonts);
        geometry.height = strips + geometry.rows * geometry.row;
    }
    return geometry;
}

std::string make_plot_script(const std::vector<plot_run>& runs, const plot_options& options, picture_units labelled,
                             const std::string& picture_path)
{
    // The cells in rows of at most four; a comparison keeps a strip at the bottom for its legend.
    const std::vector<panel_item> items = options.panels;
    const int count = static_cast<int>(items.size());
    const picture_geometry geometry = plan_picture(options, items.size(), runs.size());
    const int columns = geometry.columns, rows = geometry.rows;
    const double height = geometry.height;
    const int text_size = static_cast<int>(std::lround(geometry.text));
    std::string script =
        options.format == picture_format::pdf
            ? gnuplot_pdf_terminal(geometry.width / pixels_per_inch, geometry.height / pixels_per_inch,
                                   static_cast<int>(std::lround(8.0 * geometry.width / default_width * options.font_scale)))
            : gnuplot_terminal(options.format, static_cast<int>(std::lround(geometry.width)),
                               static_cast<int>(std::lround(geometry.height)), text_size, 9 * rows);
    script += "set encoding utf8\n";
    script += "set output " + gnuplot_quoted(picture_path) + "\n";
    for (std::size_t run = 0; run < runs.size(); ++run)
        for (int panel = 0; panel < panel_count; ++panel)
            append_data_block(script, data_block_name(run, runs.size(), panel), runs[run].data->curves[panel]);

    const int title_size = options.format == picture_format::pdf
                               ? static_cast<int>(std::lround(10.0 * geometry.width / default_width * options.font_scale))
                               : static_cast<int>(std::lround(geometry.heading_text));
    script += "set multiplot title " + gnuplot_quoted(heading_of(runs, options)) + " font 'sans," + std::to_string(title_size) + "'\n";
    script += options.minor_grid ? "set mxtics\nset mytics\nset grid xtics ytics mxtics mytics\n" : "set grid\n";
    script += "set key off\nset xlabel 'frequency (Hz)'\n";
    // '%g' keeps decade labels short at any step (1e-05, 0.0001, …), so they never run together.
    script += options.log_frequency ? "set logscale x\nset format x '%g'\n" : "unset logscale x\n";

    const bool comparison = runs.size() > 1;
    const double top = 1.0 - geometry.heading / height, bottom = geometry.legend / height;
    const panel_layout layout{columns, 1.0 / columns, (top - bottom) / rows, top};
    for (int item = 0; item < count; ++item) {
        const double x = (item % columns) * layout.width;
        const double y = top - layout.height * (item / columns + 1);
        if (items[static_cast<std::size_t>(item)].nyquist)
            append_nyquist_panel(script, runs, options, labelled, x, y, layout, geometry);
        else
            append_bode_panels(script, runs, options, cell_of(items[static_cast<std::size_t>(item)], runs, options, labelled),
                               x, y, layout, geometry);
    }
    if (comparison && options.legend)
        append_legend(script, runs, geometry.legend / height,
                      options.format == picture_format::pdf ? static_cast<int>(std::lround(8.0 * options.font_scale)) : text_size);
    script += "unset multiplot\n";
    return script;
}

}  // namespace sdof_frf
