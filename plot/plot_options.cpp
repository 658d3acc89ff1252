#include "plot/plot_options.h"

#include <array>
#include <filesystem>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

constexpr std::array plot_option_specs = {
    option_spec{"--units", option_value::word, "english|metric",
                "label the axes with the units that follow from the stiffness\n"
                "(lbf/in or N/m); without it the labels name the quantity only,\n"
                "since the files carry no units"},
    option_spec{"--log-frequency", option_value::none, "", "logarithmic frequency axis (0 Hz is then left out)"},
    option_spec{"--magnitude", option_value::word, "log|db",
                "magnitudes on a logarithmic axis (the default), or as\n"
                "20*log10|H| in dB on a linear one"},
    option_spec{"--panels", option_value::word, "LIST",
                "the panels to draw, in this order: functions by the names of\n"
                "their files (compliance, mobility, ...), the responses to a run's\n"
                "excitation (displacement, velocity, acceleration,\n"
                "transmitted_force, absolute_displacement, absolute_acceleration,\n"
                "relative_displacement) and nyquist, separated by commas\n"
                "(default: every function the runs hold, their responses, then\n"
                "nyquist)"},
    option_spec{"--mark-points", option_value::none, "",
                "mark the characteristic points where a run's description states\n"
                "its system: each peak or minimum, the half-power points, |T| = 1,\n"
                "the isolation asked for, each response's largest amplitude"},
    option_spec{"--output", option_value::path, "FILE",
                "write the picture to FILE: PNG for .png, PDF for .pdf, SVG\n"
                "otherwise (never one of the result files; a link is followed to\n"
                "its target; \"-\": standard output, SVG)",
                true},
};

const command_spec plot_spec{
    "sdof_frf_plot",
    "sdof_frf_plot [--units english|metric] [--log-frequency] [--magnitude log|db]\n"
    "              [--panels LIST] [--mark-points] [--output FILE] [RUN...]\n"
    "sdof_frf_plot --help | --version",
    "Reads the result files that sdof_frf (or sdof_frf_run) wrote into a folder (RUN; the\n"
    "current folder when none is given), or the CSV table of sdof_frf_run (RUN the table, or a\n"
    "folder that holds it alone), and writes one SVG picture, sdof_frf_plots.svg in that\n"
    "folder unless --output names another file. Open it in a web browser. Where\n"
    "sdof_frf_run.json describes the run, its units label the axes and its natural\n"
    "frequency and damping name the run; runs of other units are converted.\n"
    "\n"
    "The picture holds a Bode pair for each of the seven response functions (magnitude,\n"
    "phase in degrees, both over frequency) and the Nyquist plot of the compliance\n"
    "(imaginary over real part, both axes to the same scale where their spans are within\n"
    "50:1). A dashed line marks the natural frequency, which the non-dimensional compliance\n"
    "implies at every point. Values that are infinite or not a number, magnitudes that the\n"
    "axis cannot show and the phase of a zero value are gaps in their curves; a panel with\n"
    "nothing to draw says \"no finite values\". Runs of more than 8000 points are thinned,\n"
    "as the files are read, to what a panel can show: every stretch of consecutive points\n"
    "keeps its first point, its highest and lowest values and its gaps.\n"
    "\n"
    "With two to eight folders the runs are compared in one picture, sdof_frf_plots.svg in\n"
    "the current folder unless --output names another file: every run in its own colour in\n"
    "every panel, with its natural-frequency line, and a legend that names each run by its\n"
    "folder with the natural frequency and damping ratio its files imply. Runs of different\n"
    "grids share one frequency axis.\n"
    "\n"
    "The picture is drawn into a new file beside FILE and takes FILE's place only once it is\n"
    "complete, so a failure never leaves a partial picture or replaces a good one.\n",
    plot_option_specs,
    "Exit status: 0 when the picture was written; 1 when a folder or a result file is\n"
    "missing or malformed, the files are not from one run or still being written, the\n"
    "picture cannot be written or gnuplot failed; 2 for a command line it does not take\n"
    "(more than eight folders, an output that is a result file, a folder or a device\n"
    "among it).\n",
    true,
};

// The panels of a --panels list; false after a message.
bool read_panels(const given_option& given, std::vector<panel_item>& panels, const error_channel& errors)
{
    std::string_view list = given.value;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        panel_item item;
        item.nyquist = name == "nyquist";
        for (std::size_t i = 0; i < response_entries.size(); ++i)
            if (response_entries[i].name == name) item.response = static_cast<response_quantity>(i);
        if (!item.nyquist && !item.response && !function_named(name, item.function)) {
            report_usage_error(plot_spec, errors, {"--panels takes the names of functions, of responses and nyquist, not \"",
                                                   shown_safely(name), "\""});
            return false;
        }
        for (const panel_item& earlier : panels) {
            if (earlier.nyquist == item.nyquist && earlier.response == item.response &&
                (item.nyquist || item.response || earlier.function == item.function)) {
                report_usage_error(plot_spec, errors, {"--panels names \"", shown_safely(name), "\" twice"});
                return false;
            }
        }
        panels.push_back(item);
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

const command_spec& plot_command_spec() { return plot_spec; }

command_line_verdict read_plot_options(int argc, const char* const* argv, plot_options& options,
                                       const error_channel& errors)
{
    const parsed_command_line line = parse_command_line(plot_spec, argc, argv, errors);
    if (line.verdict != command_line_verdict::run) return line.verdict;
    for (const given_option& given : line.options) {
        const std::string_view name = given.option->name;
        bool read = true;
        if (name == "--units") {
            read = choose_word(plot_spec, given, unit_system_words, options.unit_system, errors);
        } else if (name == "--magnitude") {
            read = choose_word<magnitude_scale, 2>(
                plot_spec, given, {{{"log", magnitude_scale::logarithmic}, {"db", magnitude_scale::decibels}}},
                options.magnitude, errors);
        } else if (name == "--log-frequency") {
            options.log_frequency = true;
        } else if (name == "--mark-points") {
            options.mark_points = true;
        } else if (name == "--output") {
            options.output = given.value;
        } else if (name == "--panels") {
            read = read_panels(given, options.panels, errors);
        }
        if (!read) return command_line_verdict::refused;
    }
    options.folders = line.operands;
    if (options.folders.size() > largest_run_count) {
        report_usage_error(plot_spec, errors, {"at most ", std::to_string(largest_run_count),
                                               " folders can be compared in one picture, not ",
                                               std::to_string(options.folders.size())});
        return command_line_verdict::refused;
    }
    if (options.folders.empty()) options.folders.emplace_back(".");
    if (options.output.empty()) {
        // Beside the run: in its folder, or in the folder of its table.
        std::string single = options.folders[0];
        if (std::error_code ignored; std::filesystem::is_regular_file(single, ignored))
            single = std::filesystem::path(single).has_parent_path() ? std::filesystem::path(single).parent_path().string()
                                                                     : ".";
        options.output = options.folders.size() == 1 ? single + "/sdof_frf_plots.svg" : "sdof_frf_plots.svg";
    }
    options.format = picture_format_of(options.output);
    return command_line_verdict::run;
}

}  // namespace sdof_frf
