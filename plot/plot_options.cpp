#include "plot/plot_options.h"

#include "stream/message_text.h"

namespace sdof_frf {

std::string_view plot_usage()
{
    return "Usage: sdof_frf_plot [--units english|metric] [--log-frequency] [--output FILE] [FOLDER]\n"
           "\n"
           "Reads the fourteen result files that sdof_frf wrote into FOLDER (the current folder when\n"
           "none is given) and writes one SVG picture, sdof_frf_plots.svg in that folder unless\n"
           "--output names another file. Open it in a web browser.\n"
           "\n"
           "The picture holds a Bode pair for each of the seven response functions (magnitude on a\n"
           "logarithmic axis, phase in degrees, both over frequency) and the Nyquist plot of the\n"
           "compliance (imaginary over real part, both axes to the same scale). A dashed line marks\n"
           "the natural frequency, which the non-dimensional compliance implies at every point.\n"
           "Values that are infinite or not a number, magnitudes that a logarithmic axis cannot\n"
           "show and the phase of a zero value are gaps in their curves; a panel with nothing to\n"
           "draw says \"no finite values\". Runs of more than 8000 points are thinned, as the files\n"
           "are read, to what a panel can show: every stretch of consecutive points keeps its first\n"
           "point, its highest and lowest values and its gaps.\n"
           "\n"
           "The picture is drawn into a new file beside FILE and takes FILE's place only once it is\n"
           "complete, so a failure never leaves a partial picture or replaces a good one.\n"
           "\n"
           "Options:\n"
           "  --units english|metric  label the axes with the units that follow from the stiffness\n"
           "                          (lbf/in or N/m); without it the labels name the quantity only,\n"
           "                          since the files carry no units\n"
           "  --log-frequency         logarithmic frequency axis (0 Hz is then left out)\n"
           "  --output FILE           write the picture to FILE (never one of the result files)\n"
           "  --help                  show this text\n"
           "\n"
           "Exit status: 0 when the picture was written; 1 when a result file is missing or\n"
           "malformed, the files are not from one run, the picture cannot be written or gnuplot\n"
           "failed; 2 for a command line it does not understand.\n";
}

bool read_plot_options(int argc, const char* const* argv, plot_options& options, const error_channel& errors)
{
    bool folder_given = false;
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
        } else if (argument == "--log-frequency") {
            options.log_frequency = true;
        } else if (value_of("--units", value, matched) || matched) {
            if (value == "english") {
                options.unit_system = units::english;
            } else if (value == "metric") {
                options.unit_system = units::metric;
            } else {
                report_error(errors, {"--units takes english or metric, not \"", shown_safely(value), "\""});
                return false;
            }
        } else if (value_of("--output", value, matched) || matched) {
            if (value.empty()) {
                report_error(errors, {"--output needs a file name"});
                return false;
            }
            options.output = value;
        } else if (argument.starts_with("-")) {
            report_error(errors, {"unknown option \"", shown_safely(argument), "\""});
            return false;
        } else if (folder_given) {
            report_error(errors, {"only one folder can be given"});
            return false;
        } else if (argument.empty()) {
            report_error(errors, {"the folder name is empty"});
            return false;
        } else {
            options.folder = argument;
            folder_given = true;
        }
    }
    if (options.output.empty()) options.output = options.folder + "/sdof_frf_plots.svg";
    return true;
}

}  // namespace sdof_frf
