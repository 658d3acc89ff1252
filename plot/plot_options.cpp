/*
 * Defines sdof_frf_plot's option table and command spec, and turns a parsed command line into
 * plot_options. read_plot_options hands the raw line to parse_command_line and then walks the
 * given options in order. Each option's text goes to a small reader (ranges, sizes, panel lists,
 * words, numbers), and the first failure returns `refused`. The options that describe a
 * measurement are gathered into a local measured_request and kept only if --measured was given.
 * After the walk come the checks that span several options: folder and label counts and the two
 * frequency axes. Then the defaults for folders and output are filled in, and the picture format
 * is settled from the output's name.
 */
#include "plot/plot_options.h"

#include <array>
#include <limits>
#include <cmath>
#include <filesystem>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// The help text of each entry is what --help prints for it. The two entries whose help says they
// may be given more than once, --label and --magnitude-range, pass a sixth field of true; the two
// that name files, --measured and --output, pass a fifth field of true.
constexpr std::array plot_option_specs = {
    option_spec{"--units", option_value::word, "english|metric",
                "label the axes with the units that follow from the stiffness\n"
                "(lbf/in or N/m); without it the labels name the quantity only,\n"
                "since the files carry no units"},
    option_spec{"--log-frequency", option_value::none, "",
                "logarithmic frequency axis (0 Hz is then left out); the default\n"
                "for runs on logarithmic grids"},
    option_spec{"--linear-frequency", option_value::none, "", "a linear frequency axis, also for logarithmic grids"},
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
    option_spec{"--skip-missing", option_value::none, "",
                "draw a panel that some runs lack for the others, and say which\n"
                "run was left out of which panel (without it: refused)"},
    option_spec{"--unwrap-phase", option_value::none, "", "phases continuous, without jumps of 360 degrees"},
    option_spec{"--title", option_value::word, "TEXT", "the picture's heading, as written"},
    option_spec{"--label", option_value::word, "TEXT",
                "a run's name in the legend, once for each run in the order of\n"
                "the folders (may be given more than once)",
                false, true},
    option_spec{"--frequency-range", option_value::word, "LO:HI", "the frequency axis from LO to HI Hz"},
    option_spec{"--magnitude-range", option_value::word, "[NAME=]LO:HI",
                "the magnitude axes from LO to HI (dB with --magnitude db), or\n"
                "those of one function or response NAME (may be given more than\n"
                "once)",
                false, true},
    option_spec{"--size", option_value::word, "WxH",
                "the picture's size: pixels for SVG and PNG, inches for PDF\n"
                "(default 1800 pixels wide, 650 a row of panels; too small for\n"
                "the panels is refused, with the smallest size that fits)"},
    option_spec{"--font-scale", option_value::word, "F", "every text F times its size (0.5 to 3)"},
    option_spec{"--grid", option_value::none, "", "minor grid lines beside the major ones"},
    option_spec{"--no-legend", option_value::none, "", "no legend of the runs"},
    option_spec{"--measured", option_value::path, "FILE",
                "also a measured frequency response, as points over the runs in\n"
                "the panels of its function: a table, a result file, a universal\n"
                "file's record or a MATLAB file's variables, read as sdof_frf_fit\n"
                "reads them (\"-\": standard input)",
                true},
    option_spec{"--record", option_value::word, "N", "the universal file's dataset-58 record to draw (from 1)"},
    option_spec{"--columns", option_value::word, "F,RE,IM",
                "the table's columns of frequency and values, by number or name"},
    option_spec{"--form", option_value::word, "real-imag|magnitude-phase|db-phase",
                "what the table's two value columns hold (default: by their names)"},
    option_spec{"--measured-function", option_value::word, "NAME",
                "the function the measurement is, where its file does not tell"},
    option_spec{"--fit", option_value::none, "",
                "also the model sdof_frf_fit fits to the measurement, dashed, with\n"
                "fn and zeta and their standard errors in the legend"},
    option_spec{"--format", option_value::word, "svg|png|pdf",
                "the picture's format where --output is \"-\" (default svg)"},
    option_spec{"--output", option_value::path, "FILE",
                "write the picture to FILE, whose name ends in .svg, .png or .pdf\n"
                "(never one of the result files; a link is followed to its\n"
                "target; \"-\": standard output, in --format)",
                true},
};

// The synopsis, description and exit-status text here are the whole of --help besides the option
// table; read_plot_options reports every usage error against this spec.
const command_spec plot_spec{
    "sdof_frf_plot",
    "sdof_frf_plot [--units english|metric] [--log-frequency | --linear-frequency]\n"
    "              [--magnitude log|db] [--panels LIST] [--skip-missing] [--mark-points]\n"
    "              [--unwrap-phase] [--title TEXT] [--label TEXT]...\n"
    "              [--frequency-range LO:HI] [--magnitude-range [NAME=]LO:HI]...\n"
    "              [--size WxH] [--font-scale F] [--grid] [--no-legend]\n"
    "              [--measured FILE [--record N] [--columns F,RE,IM] [--form FORM]\n"
    "               [--measured-function NAME] [--fit]]\n"
    "              [--format svg|png|pdf] [--output FILE] [RUN...]\n"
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

// "LO:HI", two whole decimal numbers, LO below HI.
bool read_range(const given_option& given, std::string_view text, value_range& range, const error_channel& errors)
{
    // Splits at the first colon, so "1:2:3" gives HI "2:3", which the number reader then has to
    // reject.
    const std::size_t colon = text.find(':');
    std::optional<double> low, high;
    // `text` is passed apart from given.value so that --magnitude-range can hand over only what
    // follows its "="; the messages still quote the whole value the user wrote.
    const given_option low_part{given.option, std::string(text.substr(0, colon))};
    // Without a colon, substr(0, npos) would make LO the whole text, so HI is left empty and the
    // case is refused just below.
    const given_option high_part{given.option, colon == std::string_view::npos ? std::string() : std::string(text.substr(colon + 1))};
    // Refuses "5", ":5" and "5:" alike with one message, before any number is read.
    if (colon == std::string_view::npos || low_part.value.empty() || high_part.value.empty()) {
        report_usage_error(plot_spec, errors, {given.option->name, " takes LO:HI, not \"", shown_safely(given.value), "\""});
        return false;
    }
    // number_range::any admits negative and zero ends, which a dB axis or a linear one may need; a
    // failed number ends the read with no further message here.
    if (!read_option_number(plot_spec, low_part, number_range::any, low, errors) ||
        !read_option_number(plot_spec, high_part, number_range::any, high, errors))
        return false;
    // Written as !(low < high) so that equal ends such as "5:5" and reversed ones such as "10:1"
    // are both refused; a NaN end would be refused as well.
    if (!(*low < *high)) {
        report_usage_error(plot_spec, errors, {given.option->name, " takes LO below HI, not \"", shown_safely(given.value), "\""});
        return false;
    }
    range = {*low, *high};
    return true;
}

// "WxH", two numbers greater than 0.
bool read_size(const given_option& given, picture_size& size, const error_channel& errors)
{
    const std::string_view text = given.value;
    // Splits at the first 'x': "800x600" gives width 800 and height 600, and "800x" leaves an
    // empty height for the number reader to refuse.
    const std::size_t times = text.find('x');
    std::optional<double> width, height;
    if (times == std::string_view::npos ||
        !read_option_number(plot_spec, {given.option, std::string(text.substr(0, times))}, number_range::positive, width,
                            errors) ||
        !read_option_number(plot_spec, {given.option, std::string(text.substr(times + 1))}, number_range::positive, height,
                            errors)) {
        // Only the missing 'x' is reported here; when a number fails, read_option_number was
        // handed `errors` and the read stops without a second message.
        if (times == std::string_view::npos)
            report_usage_error(plot_spec, errors, {"--size takes WxH, not \"", shown_safely(text), "\""});
        return false;
    }
    size = {*width, *height};
    return true;
}

// The panels of a --panels list; false after a message.
bool read_panels(const given_option& given, std::vector<panel_item>& panels, const error_channel& errors)
{
    std::string_view list = given.value;
    // Each pass takes the name before the next comma. An empty name, as in "compliance,,nyquist"
    // or after a trailing comma, has to pass the same lookups as any other name.
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        panel_item item;
        // A name is tried as nyquist, then against the response names, then as a function;
        // function_named is reached only when the first two fail, and it fills item.function.
        item.nyquist = name == "nyquist";
        for (std::size_t i = 0; i < response_entries.size(); ++i)
            if (response_entries[i].name == name) item.response = static_cast<response_quantity>(i);
        if (!item.nyquist && !item.response && !function_named(name, item.function)) {
            report_usage_error(plot_spec, errors, {"--panels takes the names of functions, of responses and nyquist, not \"",
                                                   shown_safely(name), "\""});
            return false;
        }
        // Two items repeat each other when they are of the same kind. Nyquist and response panels
        // compare by kind and response alone, function panels also by function, so
        // "compliance,nyquist,compliance" is refused at its third name.
        for (const panel_item& earlier : panels) {
            if (earlier.nyquist == item.nyquist && earlier.response == item.response &&
                (item.nyquist || item.response || earlier.function == item.function)) {
                report_usage_error(plot_spec, errors, {"--panels names \"", shown_safely(name), "\" twice"});
                return false;
            }
        }
        panels.push_back(item);
        // The last name has no comma after it; that ends the list with every panel appended in the
        // order written.
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

const command_spec& plot_command_spec() { return plot_spec; }

command_line_verdict read_plot_options(int argc, const char* const* argv, plot_options& options,
                                       const error_channel& errors)
{
    // Help, version and a command line that parse_command_line refused are passed on unchanged;
    // only `run` goes on to the option values.
    const parsed_command_line line = parse_command_line(plot_spec, argc, argv, errors);
    if (line.verdict != command_line_verdict::run) return line.verdict;
    // --format is remembered apart from options.format, because the output's extension decides the
    // format later, and format_given is needed to catch a --format that contradicts it.
    picture_format format_asked = picture_format::svg;
    bool format_given = false;
    // The measurement's options may come before or after --measured, so they are collected here
    // and applied only after the walk.
    measured_request measured;
    measured.function_option = "--measured-function";
    // The options are read in the order given, so a single-valued option given twice keeps its
    // last value, while --label and --magnitude-range accumulate.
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
        } else if (name == "--linear-frequency") {
            options.linear_frequency = true;
        } else if (name == "--skip-missing") {
            options.skip_missing = true;
        } else if (name == "--unwrap-phase") {
            options.unwrap_phase = true;
        } else if (name == "--grid") {
            options.minor_grid = true;
        } else if (name == "--no-legend") {
            options.legend = false;
        } else if (name == "--title") {
            options.title = given.value;
        } else if (name == "--label") {
            options.labels.push_back(given.value);
        } else if (name == "--frequency-range") {
            value_range range{};
            read = read_range(given, given.value, range, errors);
            options.frequency_range = range;
        } else if (name == "--magnitude-range") {
            value_range range{};
            const std::string_view text = given.value;
            // A value with "=" sets one panel's range, as in "compliance=1e-6:1e-3"; one without
            // sets the range of every magnitude panel, as in "-80:20".
            const std::size_t equals = text.find('=');
            read = read_range(given, equals == std::string_view::npos ? text : text.substr(equals + 1), range, errors);
            if (read && equals == std::string_view::npos) {
                options.magnitude_range = range;
            } else if (read) {
                const std::string panel(text.substr(0, equals));
                transfer_function function;
                // The name must be a function's or a response's; "nyquist" is not accepted here,
                // since its panel has no magnitude axis.
                bool known = function_named(panel, function);
                for (const response_entry& entry : response_entries) known = known || entry.name == panel;
                if (!known) {
                    report_usage_error(plot_spec, errors, {"--magnitude-range names no function or response \"",
                                                           shown_safely(panel), "\""});
                    read = false;
                }
                options.magnitude_ranges.emplace_back(panel, range);
            }
        } else if (name == "--size") {
            picture_size size{};
            read = read_size(given, size, errors);
            options.size = size;
        } else if (name == "--font-scale") {
            std::optional<double> scale;
            read = read_option_number(plot_spec, given, number_range::positive, scale, errors);
            // read_option_number already demands a positive number; the narrower 0.5 to 3 is
            // checked here with a message of its own, so "4" is refused while "0.5" and "3" pass.
            if (read && (*scale < 0.5 || *scale > 3.0)) {
                report_usage_error(plot_spec, errors, {"--font-scale takes a number from 0.5 to 3, not \"",
                                                       shown_safely(given.value), "\""});
                read = false;
            }
            if (read) options.font_scale = *scale;
        } else if (name == "--measured") {
            measured.input = given.value;
        } else if (name == "--record") {
            int record = 0;
            // Records are counted from 1, up to the largest int.
            read = read_option_count(plot_spec, given, 1, std::numeric_limits<int>::max(), "a whole number from 1", record, errors);
            if (read) measured.record = record;
        } else if (name == "--columns") {
            const std::string_view text = given.value;
            // Exactly two commas are needed, with text before, between and after them: "1,2,3"
            // gives "1", "2" and "3", while ",2,3", "1,,3", "1,2," and "1,2,3,4" are all refused.
            const std::size_t first = text.find(','), second = first == std::string_view::npos ? first : text.find(',', first + 1);
            if (second == std::string_view::npos || text.find(',', second + 1) != std::string_view::npos || first == 0 ||
                second == first + 1 || second + 1 == text.size()) {
                report_usage_error(plot_spec, errors, {"--columns takes F,RE,IM, not \"", shown_safely(text), "\""});
                read = false;
            } else {
                measured.table.columns = {std::string(text.substr(0, first)), std::string(text.substr(first + 1, second - first - 1)),
                                          std::string(text.substr(second + 1))};
            }
        } else if (name == "--form") {
            read = choose_word(plot_spec, given, value_form_words, measured.table.form, errors);
        } else if (name == "--measured-function") {
            transfer_function function = transfer_function::compliance;
            // function_named leaves the compliance default in place when it fails; the read is
            // refused in that case anyway.
            read = function_named(given.value, function);
            if (!read)
                report_usage_error(plot_spec, errors, {"--measured-function takes the name of a function, not \"",
                                                       shown_safely(given.value), "\""});
            measured.function = function;
        } else if (name == "--fit") {
            options.fit = true;
        } else if (name == "--format") {
            read = choose_word<picture_format, 3>(
                plot_spec, given,
                {{{"svg", picture_format::svg}, {"png", picture_format::png}, {"pdf", picture_format::pdf}}},
                format_asked, errors);
            // Set only when the word was read, so the name check further down compares against a
            // --format the user actually wrote.
            format_given = read;
        } else if (name == "--mark-points") {
            options.mark_points = true;
        } else if (name == "--output") {
            options.output = given.value;
        } else if (name == "--panels") {
            read = read_panels(given, options.panels, errors);
        }
        // The first option that fails stops the walk, and the options after it are never read.
        if (!read) return command_line_verdict::refused;
    }
    if (!measured.input.empty()) {
        // The units are copied only after the walk, so --units holds for the measurement wherever
        // it stands on the line.
        measured.unit_system = options.unit_system;
        options.measured = measured;
    } else {
        // Any of the measurement's options without --measured is refused, naming the first one
        // found in this list's order.
        for (std::string_view option : {"--record", "--columns", "--form", "--measured-function", "--fit"})
            if (find_option(line, option)) {
                report_usage_error(plot_spec, errors, {option, " goes with --measured"});
                return command_line_verdict::refused;
            }
    }
    options.folders = line.operands;
    // A measurement and its fit each take a run's place, with a colour and a legend entry. With
    // largest_run_count at 8, "--measured --fit" leaves room for 6 folders, and 7 are refused.
    const std::size_t overlays = options.measured ? (options.fit ? 2 : 1) : 0;
    if (overlays > 0 && options.folders.size() + overlays > largest_run_count) {
        report_usage_error(plot_spec, errors, {"at most ", std::to_string(largest_run_count - overlays),
                                               " folders can be compared beside a measurement", options.fit ? " and its fit" : "",
                                               ", not ", std::to_string(options.folders.size())});
        return command_line_verdict::refused;
    }
    // Checked only after the overlay limit, so the message that mentions the measurement takes
    // precedence whenever one is given.
    if (options.folders.size() > largest_run_count) {
        report_usage_error(plot_spec, errors, {"at most ", std::to_string(largest_run_count),
                                               " folders can be compared in one picture, not ",
                                               std::to_string(options.folders.size())});
        return command_line_verdict::refused;
    }
    // The default folder is added after the counts are checked, so it never takes the place of a
    // given folder.
    if (options.folders.empty()) options.folders.emplace_back(".");
    if (options.output.empty()) {
        // Beside the run: in its folder, or in the folder of its table.
        std::string single = options.folders[0];
        // A single operand that is a regular file is taken to be a run's table, and the picture
        // goes to that table's folder: "runs/a.csv" leads to "runs/sdof_frf_plots.svg", "a.csv" to
        // "./sdof_frf_plots.svg". The error_code overload does not throw, and a path that cannot
        // be examined counts as no file.
        if (std::error_code ignored; std::filesystem::is_regular_file(single, ignored))
            single = std::filesystem::path(single).has_parent_path() ? std::filesystem::path(single).parent_path().string()
                                                                     : ".";
        // Several runs have no folder in common, so a comparison goes to the current folder.
        options.output = options.folders.size() == 1 ? single + "/sdof_frf_plots.svg" : "sdof_frf_plots.svg";
    }
    if (options.log_frequency && options.linear_frequency) {
        report_usage_error(plot_spec, errors, {"--log-frequency and --linear-frequency do not go together"});
        return command_line_verdict::refused;
    }
    // The counts are compared after the default folder is added, so a single --label with no RUN
    // names the current folder's run.
    if (!options.labels.empty() && options.labels.size() != options.folders.size()) {
        report_usage_error(plot_spec, errors, {"--label is given ", std::to_string(options.labels.size()),
                                               " times for ", std::to_string(options.folders.size()),
                                               options.folders.size() == 1 ? " run" : " runs"});
        return command_line_verdict::refused;
    }
    // The format follows the name; a name of another format is never written.
    if (options.output == "-") {
        // Standard output has no name to go by, and --format alone decides, SVG when it is not
        // given.
        options.format = format_asked;
    } else if (const std::optional<picture_format> named = picture_format_named(options.output)) {
        // With a named output the extension decides. A --format that disagrees is refused; this
        // includes the default .svg name when only "--format png" is given.
        if (format_given && *named != format_asked) {
            report_usage_error(plot_spec, errors, {"--format ", shown_safely(find_option(line, "--format")->value),
                                                   " does not go with the name ", shown_safely(options.output)});
            return command_line_verdict::refused;
        }
        options.format = *named;
    } else {
        // Refused once the output is known to be a place for a file at all (see the command).
        options.format = format_asked;
        // The format is still set here so that later code has one; the flag carries the refusal to
        // the caller.
        options.unknown_extension = true;
    }
    return command_line_verdict::run;
}

}  // namespace sdof_frf
