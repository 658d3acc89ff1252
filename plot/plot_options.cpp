#include "plot/plot_options.h"

#include <array>
#include <utility>

#include "stream/message_text.h"

namespace sdof_frf {

std::string_view plot_usage()
{
    return "Usage: sdof_frf_plot [--units english|metric] [--log-frequency] [--magnitude log|db]\n"
           "                     [--output FILE] [FOLDER...]\n"
           "\n"
           "Reads the fourteen result files that sdof_frf (or sdof_frf_run) wrote into FOLDER (the\n"
           "current folder when none is given) and writes one SVG picture, sdof_frf_plots.svg in\n"
           "that folder unless --output names another file. Open it in a web browser.\n"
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
           "complete, so a failure never leaves a partial picture or replaces a good one.\n"
           "\n"
           "Options:\n"
           "  --units english|metric  label the axes with the units that follow from the stiffness\n"
           "                          (lbf/in or N/m); without it the labels name the quantity only,\n"
           "                          since the files carry no units\n"
           "  --log-frequency         logarithmic frequency axis (0 Hz is then left out)\n"
           "  --magnitude log|db      magnitudes on a logarithmic axis (the default), or as\n"
           "                          20*log10|H| in dB on a linear one\n"
           "  --output FILE           write the picture to FILE (never one of the result files)\n"
           "  --help                  show this text\n"
           "  --version               show the version\n"
           "\n"
           "Exit status: 0 when the picture was written; 1 when a result file is missing or\n"
           "malformed, the files are not from one run or still being written, the picture cannot\n"
           "be written or gnuplot failed; 2 for a command line it does not understand (more than\n"
           "eight folders among it).\n";
}

namespace {

// The choice among two that `value` names, into `field`; false, after a message naming the
// option and the value, for any other value.
template <typename Choice, typename Field>
bool choose(std::string_view option, std::string_view value,
            const std::array<std::pair<std::string_view, Choice>, 2>& choices, Field& field,
            const error_channel& errors)
{
    for (const auto& [name, choice] : choices) {
        if (value == name) {
            field = choice;
            return true;
        }
    }
    report_error(errors, {option, " takes ", choices[0].first, " or ", choices[1].first, ", not \"",
                          shown_safely(value), "\""});
    return false;
}

}  // namespace

bool read_plot_options(int argc, const char* const* argv, plot_options& options, const error_channel& errors)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // "--name=value" or "--name value"; false when the value is missing.
        auto value_of = [&](std::string_view name, std::string& value, bool& matched) {
            matched = argument == name || (argument.starts_with(name) && argument[name.size()] == '=');
            if (!matched) return false;
            if (argument == name) {
                if (i + 1 == argc) return false;
                value = argv[++i];
            } else {
                value = argument.substr(name.size() + 1);
            }
            return !value.empty();
        };
        std::string value;
        bool matched = false;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--log-frequency") {
            options.log_frequency = true;
        } else if (value_of("--units", value, matched) || matched) {
            if (!choose<units>("--units", value, {{{"english", units::english}, {"metric", units::metric}}},
                        options.unit_system, errors))
                return false;
        } else if (value_of("--magnitude", value, matched) || matched) {
            if (!choose<magnitude_scale>("--magnitude", value,
                        {{{"log", magnitude_scale::logarithmic}, {"db", magnitude_scale::decibels}}},
                        options.magnitude, errors))
                return false;
        } else if (value_of("--output", value, matched) || matched) {
            if (value.empty()) {
                report_error(errors, {"--output needs a file name"});
                return false;
            }
            options.output = value;
        } else if (argument.starts_with("-")) {
            report_error(errors, {"unknown option \"", shown_safely(argument), "\""});
            return false;
        } else if (argument.empty()) {
            report_error(errors, {"a folder name is empty"});
            return false;
        } else {
            options.folders.emplace_back(argument);
        }
    }
    if (options.folders.size() > largest_run_count) {
        report_error(errors, {"at most ", std::to_string(largest_run_count), " folders can be compared in one picture, not ",
                              std::to_string(options.folders.size())});
        return false;
    }
    if (options.folders.empty()) options.folders.emplace_back(".");
    if (options.output.empty())
        options.output = options.folders.size() == 1 ? options.folders[0] + "/sdof_frf_plots.svg" : "sdof_frf_plots.svg";
    return true;
}

}  // namespace sdof_frf
