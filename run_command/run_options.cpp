#include "run_command/run_options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Where a number must lie.
enum class number_range { positive, not_negative };

struct option_reading {
    int argc;
    const char* const* argv;
    int index;  // the argument being read
    const error_channel& errors;
};

// The option's value: "--name=value" or "--name value". False, after a message, when missing.
bool value_of(option_reading& reading, std::string_view name, std::string_view& value)
{
    std::string_view argument = reading.argv[reading.index];
    if (argument.size() > name.size()) {
        value = argument.substr(name.size() + 1);
    } else if (reading.index + 1 < reading.argc) {
        value = reading.argv[++reading.index];
    } else {
        report_error(reading.errors, {name, " needs a value"});
        return false;
    }
    if (value.empty()) {
        report_error(reading.errors, {name, " needs a value"});
        return false;
    }
    return true;
}

// A whole decimal number in its range; false after a message naming the option and the value.
bool read_number(option_reading& reading, std::string_view name, number_range range, std::optional<double>& field)
{
    std::string_view text;
    if (!value_of(reading, name, text)) return false;
    if (field) {
        report_error(reading.errors, {name, " is given twice"});
        return false;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = error == std::errc() && end == text.data() + text.size();
    // from_chars also reads "inf" and "nan": the range check refuses them with the rest.
    const bool in_range = whole && std::isfinite(value) && (range == number_range::positive ? value > 0.0 : value >= 0.0);
    if (!in_range) {
        report_error(reading.errors, {name, range == number_range::positive ? " takes a number greater than 0"
                                                                            : " takes a number of 0 or more",
                                      ", not \"", shown_safely(text), "\""});
        return false;
    }
    field = value;
    return true;
}

bool read_text(option_reading& reading, std::string_view name, std::string& field, bool& given)
{
    std::string_view text;
    if (!value_of(reading, name, text)) return false;
    if (given) {
        report_error(reading.errors, {name, " is given twice"});
        return false;
    }
    field = text;
    given = true;
    return true;
}

bool is_option(std::string_view argument, std::string_view name)
{
    return argument == name || (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=');
}

bool flag(option_reading& reading, std::string_view name, bool& field)
{
    if (std::string_view(reading.argv[reading.index]) != name) {
        report_error(reading.errors, {name, " takes no value"});
        return false;
    }
    if (field) {
        report_error(reading.errors, {name, " is given twice"});
        return false;
    }
    field = true;
    return true;
}

bool read_units(option_reading& reading, run_options& options, bool& given)
{
    std::string text;
    if (!read_text(reading, "--units", text, given)) return false;
    if (text == "english") {
        options.unit_system = units::english;
    } else if (text == "metric") {
        options.unit_system = units::metric;
    } else {
        report_error(reading.errors, {"--units takes english or metric, not \"", shown_safely(text), "\""});
        return false;
    }
    return true;
}

// The rules between options, once each has been read.
bool complete(const run_options& options, bool units_given, bool step_given, bool csv_given,
              const error_channel& errors)
{
    const int quantities = options.mass.has_value() + options.stiffness.has_value() + options.natural_frequency.has_value();
    const int dampings = options.damping_ratio.has_value() + options.amplification_factor.has_value();
    if (!units_given) {
        report_error(errors, {"--units is required"});
    } else if (quantities != 2) {
        report_error(errors, {"give two of --mass, --stiffness and --natural-frequency, not ",
                              quantities < 2 ? "fewer" : "all three"});
    } else if (dampings != 1) {
        report_error(errors, {"give one of --damping-ratio and --q, not ", dampings == 0 ? "none" : "both"});
    } else if (!step_given) {
        report_error(errors, {"--step is required"});
    } else if (options.only_csv && !csv_given) {
        report_error(errors, {"--only-csv needs --csv FILE"});
    } else {
        return true;
    }
    return false;
}

}  // namespace

command_line_verdict read_run_options(int argc, const char* const* argv, run_options& options,
                                      const error_channel& errors)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return command_line_verdict::help;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) return command_line_verdict::version;

    bool units_given = false, folder_given = false, csv_given = false;
    std::optional<double> step;
    option_reading reading{argc, argv, 1, errors};
    for (; reading.index < argc; ++reading.index) {
        const std::string_view argument = argv[reading.index];
        bool read;
        if (is_option(argument, "--units")) {
            read = read_units(reading, options, units_given);
        } else if (is_option(argument, "--mass")) {
            read = read_number(reading, "--mass", number_range::positive, options.mass);
        } else if (is_option(argument, "--stiffness")) {
            read = read_number(reading, "--stiffness", number_range::positive, options.stiffness);
        } else if (is_option(argument, "--natural-frequency")) {
            read = read_number(reading, "--natural-frequency", number_range::positive, options.natural_frequency);
        } else if (is_option(argument, "--damping-ratio")) {
            read = read_number(reading, "--damping-ratio", number_range::not_negative, options.damping_ratio);
        } else if (is_option(argument, "--q")) {
            read = read_number(reading, "--q", number_range::positive, options.amplification_factor);
        } else if (is_option(argument, "--step")) {
            read = read_number(reading, "--step", number_range::positive, step);
        } else if (is_option(argument, "--folder")) {
            read = read_text(reading, "--folder", options.folder, folder_given);
        } else if (is_option(argument, "--csv")) {
            read = read_text(reading, "--csv", options.csv, csv_given);
        } else if (is_option(argument, "--only-csv")) {
            read = flag(reading, "--only-csv", options.only_csv);
        } else if (is_option(argument, "--quiet")) {
            read = flag(reading, "--quiet", options.quiet);
        } else if (argument.starts_with("-") && argument != "-") {
            report_error(errors, {"unknown option \"", shown_safely(argument), "\""});
            read = false;
        } else {
            report_error(errors, {"unexpected argument \"", shown_safely(argument), "\""});
            read = false;
        }
        if (!read) return command_line_verdict::refused;
    }
    options.frequency_step = step.value_or(0.0);
    return complete(options, units_given, step.has_value(), csv_given, errors) ? command_line_verdict::run
                                                                               : command_line_verdict::refused;
}

system_parameters model_of(const run_options& options)
{
    // The fields as the dialogue fills them from the same answers, then its derivations.
    system_parameters model{};
    model.unit_system = options.unit_system;
    if (options.mass && options.stiffness) {
        model.input_method = model_input::mass_and_stiffness;
    } else if (options.mass) {
        model.input_method = model_input::mass_and_natural_frequency;
    } else {
        model.input_method = model_input::stiffness_and_natural_frequency;
    }
    model.mass = stored_mass(options.mass.value_or(0.0), options.unit_system);
    model.stiffness = options.stiffness.value_or(0.0);
    model.natural_frequency = options.natural_frequency.value_or(0.0);
    derive_third_quantity(model);
    if (options.damping_ratio) {
        model.damping_format = damping_input::damping_ratio;
        model.damping_ratio = *options.damping_ratio;
    } else {
        model.damping_format = damping_input::amplification_factor;
        model.amplification_factor = *options.amplification_factor;
    }
    derive_other_damping_form(model);
    model.frequency_step = options.frequency_step;
    return model;
}

std::string_view run_usage()
{
    return "Usage: sdof_frf_run --units english|metric\n"
           "                    (--mass M --stiffness K | --mass M --natural-frequency F |\n"
           "                     --stiffness K --natural-frequency F)\n"
           "                    (--damping-ratio Z | --q Q) --step S\n"
           "                    [--folder DIR] [--csv FILE] [--only-csv] [--quiet]\n"
           "       sdof_frf_run --help | --version\n";
}

std::string_view run_help()
{
    return "Usage: sdof_frf_run --units english|metric\n"
           "                    (--mass M --stiffness K | --mass M --natural-frequency F |\n"
           "                     --stiffness K --natural-frequency F)\n"
           "                    (--damping-ratio Z | --q Q) --step S\n"
           "                    [--folder DIR] [--csv FILE] [--only-csv] [--quiet]\n"
           "       sdof_frf_run --help | --version\n"
           "\n"
           "Runs sdof_frf without its dialogue and without its closing key: the system comes from the\n"
           "options, and the fourteen result files are byte for byte those sdof_frf writes for the\n"
           "same answers. The input summary is printed on standard output.\n"
           "\n"
           "Options:\n"
           "  --units english|metric   masses in lbm and stiffness in lbf/in, or kg and N/m\n"
           "  --mass M                 the mass (greater than 0)\n"
           "  --stiffness K            the spring stiffness (greater than 0)\n"
           "  --natural-frequency F    the undamped natural frequency in Hz (greater than 0)\n"
           "                           (exactly two of these three; the third is derived)\n"
           "  --damping-ratio Z        the viscous damping ratio (0 or more; 1 and above is an\n"
           "                           overdamped system, computed as it is)\n"
           "  --q Q                    or the amplification factor Q (greater than 0)\n"
           "  --step S                 the frequency step in Hz (greater than 0); the grid runs\n"
           "                           from 0 Hz to the first step beyond 8 times the natural\n"
           "                           frequency\n"
           "  --folder DIR             where the result files go (default: the current folder;\n"
           "                           made, with its parents, when missing)\n"
           "  --csv FILE               also a table of every value at full precision, as\n"
           "                           comma-separated values (\"-\": standard output, and no\n"
           "                           summary); one row per grid point: frequency_hz, then for\n"
           "                           each function its _real, _imag, _magnitude and _phase_deg\n"
           "  --only-csv               the table alone, without the fourteen files\n"
           "  --quiet                  no summary\n"
           "  --help, --version        this text; the version\n"
           "\n"
           "Numbers are plain decimal numbers (1000, 0.05, 1e-3): no units, no commas, no\n"
           "hexadecimal, no nan or inf.\n"
           "\n"
           "Exit status: 0 when every file was written; 1 when the grid is refused (more than\n"
           "2147483647 points, a limit beyond the largest number) or a file or folder cannot be\n"
           "made, opened, written or closed (nothing is emptied or made before all are known\n"
           "good); 2 for a command line it does not take.\n";
}

}  // namespace sdof_frf
