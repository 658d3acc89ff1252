/*
 * Turns sdof_frf_fit's command line into a fit_options. A table of option specs and the
 * command_spec built on it give the synopsis and the help. parse_command_line splits argv by that
 * spec. read_option then writes each given option into the struct, one at a time. read_fit_options
 * finishes by checking that there is one INPUT and that no options clash. Every refusal reports a
 * usage error on the error channel and returns refused, and the fields already written stay as
 * they are.
 */
#include "fit/fit_options.h"

#include <array>
#include <limits>
#include <charconv>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Each entry gives an option's name, whether it takes a word, a path or no value, the value's name
// for the help, and the help text. read_option picks its branch by the same names, and a name with
// no branch there is accepted and then ignored. So a new option needs an entry here and a branch
// there.
constexpr std::array fit_option_specs = {
    option_spec{"--function", option_value::word, "NAME",
                "what the data is, by the name of its files: compliance,\n"
                "mobility, accelerance, dynamic_stiffness, mechanical_impedance,\n"
                "apparent_mass or nd_compliance (required where the input does\n"
                "not tell it; overrides what it tells)"},
    option_spec{"--from", option_value::word, "HZ", "the lowest frequency of the band fitted (default: the first)"},
    option_spec{"--to", option_value::word, "HZ", "the highest frequency of the band fitted (default: the last)"},
    option_spec{"--residuals", option_value::none, "",
                "add residual terms R_up + R_low/w^2 that take up the modes\n"
                "outside the band"},
    option_spec{"--weights", option_value::word, "uniform|relative",
                "how the points weigh: alike (white noise; the default), or by\n"
                "1/|H| of the model (noise that grows with |H|)"},
    option_spec{"--errors", option_value::word, "standard|robust",
                "standard errors from the residuals' variance alike at every\n"
                "point (the default), or robust to a variance that differs\n"
                "from point to point (the HC3 sandwich)"},
    option_spec{"--columns", option_value::word, "F,RE,IM",
                "the columns of a table: frequency and the two values, each by\n"
                "1-based number or header name (default: 1,2,3)"},
    option_spec{"--form", option_value::word, "real-imag|magnitude-phase|db-phase",
                "what a table's two value columns hold (default: from the\n"
                "header's names, else real and imaginary part)"},
    option_spec{"--phase-unit", option_value::word, "degrees|radians",
                "the unit of a table's phase (default: degrees, or radians where\n"
                "the header's name says rad)"},
    option_spec{"--phase-convention", option_value::word, "angle|lag",
                "a table's phase as the argument of H (the default for tables,\n"
                "as numpy, MATLAB and analysers give it) or a lag counted\n"
                "positive (as sdof_frf's magnitude-phase files, and the default\n"
                "for them)"},
    option_spec{"--frequency-unit", option_value::word, "hz|khz|rad/s|rpm",
                "the unit of a table's first column (default: hz); --from and\n"
                "--to stay in Hz"},
    option_spec{"--delimiter", option_value::word, "comma|semicolon|tab|blank",
                "what separates a table's fields (default: found from the lines)"},
    option_spec{"--decimal-comma", option_value::none, "",
                "a table's decimals are written with a comma (found where the\n"
                "separator is no comma)"},
    option_spec{"--mat-variables", option_value::word, "FREQ,H",
                "the frequency vector and the complex response vector of a\n"
                "MATLAB file"},
    option_spec{"--record", option_value::word, "N",
                "the dataset-58 record of a universal file to fit, 1-based\n"
                "(default: the first frequency response function)"},
    option_spec{"--units", option_value::word, "english|metric",
                "the units of the data (m/N, in/lbf, ...): those of stiffness,\n"
                "mass and damping coefficient (N/m, kg, N s/m or lbf/in,\n"
                "lbf s^2/in, lbf s/in)"},
    option_spec{"--json", option_value::path, "FILE",
                "also the fit as one JSON object (\"-\": standard output, alone)", true},
    option_spec{"--model-csv", option_value::path, "FILE",
                "also a table of the points fitted: frequency_hz, measured_real,\n"
                "measured_imag, model_real, model_imag (with --modes the sum of\n"
                "the modal terms, then mode_N_real, mode_N_imag of each)"},
    option_spec{"--modes", option_value::word, "auto|N",
                "fit mode by mode: each peak of |H| that stands clear of the\n"
                "noise (auto) or the N clearest, in its own band with residual\n"
                "terms; --from and --to limit the search"},
    option_spec{"--all-records", option_value::none, "",
                "fit every frequency response record of a universal file (other\n"
                "records are passed over and counted), every NAME_real and\n"
                "NAME_imag pair of a table's columns, or every column of a\n"
                "MATLAB file's complex matrix (--mat-variables FREQ,H)"},
    option_spec{"--table", option_value::path, "FILE",
                "one row per record and mode (CSV; \"-\": standard output), then\n"
                "a summary of each mode across the records on standard output",
                true},
    option_spec{"--model-uff", option_value::path, "FILE",
                "with --modes or --all-records: each record's model (the sum of\n"
                "its modes, with the lowest band's lower and the highest band's\n"
                "upper residual term) at its lines, as a universal file"},
    option_spec{"--plot", option_value::path, "FILE",
                "also a picture of the measured points and the fitted curve:\n"
                "magnitude, phase and Nyquist plot (.svg, .png or .pdf: its\n"
                "format by its name; any other name is refused); with --modes,\n"
                "the sum of the modes, each mode thin and each fn dashed; with\n"
                "--all-records a small panel of each of the first 12 records"},
    option_spec{"--quiet", option_value::none, "", "no report on standard output"},
};

// Brings together the program's name, its synopsis, the description shown by --help, the option
// table above and the closing text on platform limits and exit status. The usage errors in this
// file are reported against it.
const command_spec fit_spec{
    "sdof_frf_fit",
    "sdof_frf_fit [--function NAME] [--from HZ] [--to HZ] [--residuals]\n"
    "             [--weights uniform|relative] [--errors standard|robust]\n"
    "             [--columns F,RE,IM] [--form real-imag|magnitude-phase|db-phase]\n"
    "             [--phase-unit degrees|radians] [--phase-convention angle|lag]\n"
    "             [--frequency-unit hz|khz|rad/s|rpm] [--delimiter comma|semicolon|tab|blank]\n"
    "             [--decimal-comma] [--mat-variables FREQ,H] [--record N]\n"
    "             [--units english|metric] [--json FILE|-] [--model-csv FILE] [--plot FILE]\n"
    "             [--modes auto|N] [--all-records] [--table FILE|-] [--model-uff FILE]\n"
    "             [--quiet] INPUT\n"
    "sdof_frf_fit --help | --version",
    "Fits one mode to a measured frequency response and reports its natural frequency,\n"
    "damping ratio and Q, the modal constant, and the equivalent stiffness, mass and damping\n"
    "coefficient, each with its standard error. INPUT is a CSV or blank-separated table\n"
    "(frequency in Hz, real part, imaginary part), sdof_frf_run's CSV table, one of\n"
    "sdof_frf's result files (NAME_complex.out, NAME_magnitude_phase.out), a MATLAB file\n"
    "(.mat) or a universal file of dataset 58 (.uff, .unv).\n"
    "\n"
    "The model is Hc = A/(wn^2 - w^2 + 2i zeta wn w) in compliance form, carried into the\n"
    "data's own function; its complex residual against the data is minimised by\n"
    "Levenberg-Marquardt from a linear least-squares start. Points that are not finite, and\n"
    "0 Hz where the function needs a division by the frequency, are left out and counted.\n"
    "Data of the opposite sign convention (e^-iwt) is fitted as its conjugate, and said so.\n"
    "A fit whose numbers cannot be used is refused (exit 1) with what to try; warnings on\n"
    "standard error say what to read with care.\n",
    fit_option_specs,
    "The Windows program reads no MATLAB files and draws no picture.\n"
    "\n"
    "Exit status: 0 when the fit succeeded and every output was written; 1 for input it\n"
    "cannot read or fit (the file and line are named) or an output it cannot write; 2 for a\n"
    "command line it does not take. A failed fit leaves no output file, new or cut.\n",
    true,
};

// "A,B,C" split at its commas into exactly `count` parts; false after a message.
bool split_list(const given_option& given, std::size_t count, std::string* parts, const error_channel& errors)
{
    // Works on a view of the value and cuts off each part and its comma in turn, so the last part
    // is whatever is left.
    std::string_view list = given.value;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = list.find(',');
        // A part is refused if the comma before the next part is missing, if a comma is left after
        // the last part, or if the part is empty. With count 3, "1,2,3" gives three parts. "1,2"
        // fails at the second part, which has no comma. "1,2,3,4" fails at the third part, which
        // still has one. "1,,3" fails on its empty second part.
        if ((i + 1 < count) != (comma != std::string_view::npos) || list.substr(0, comma).empty()) {
            report_usage_error(fit_spec, errors, {given.option->name, " takes ", given.option->value_name, ", not \"",
                                                  shown_safely(given.value), "\""});
            return false;
        }
        // On the last part the comma is npos, so substr takes the whole rest of the list.
        parts[i] = list.substr(0, comma);
        if (comma != std::string_view::npos) list.remove_prefix(comma + 1);
    }
    return true;
}

// Writes one parsed option into options and returns false only after a usage message. Branches
// that return a helper's result leave both the check and the message to that helper. Cross-option
// rules such as --from below --to wait for read_fit_options, because options may come in any
// order.
bool read_option(const given_option& given, fit_options& options, const error_channel& errors)
{
    const std::string_view name = given.option->name;
    if (name == "--function") {
        transfer_function function;
        if (!function_named(given.value, function)) {
            report_usage_error(fit_spec, errors, {"--function takes the name of a function, not \"",
                                                  shown_safely(given.value), "\""});
            return false;
        }
        // function_named also knows the functions of base motion. They are named and refused here
        // because this program fits only functions of a force on the mass.
        if (!is_force_function(function)) {
            report_usage_error(fit_spec, errors, {"sdof_frf_fit fits the functions of a force on the mass, not ",
                                                  entry_of(function).name, ", a function of the base's motion"});
            return false;
        }
        options.function = function;
    } else if (name == "--from") {
        // Only a sign check happens here. Whether --from lies below --to is checked once both are
        // known.
        return read_option_number(fit_spec, given, number_range::not_negative, options.from, errors);
    } else if (name == "--to") {
        return read_option_number(fit_spec, given, number_range::not_negative, options.to, errors);
    } else if (name == "--residuals") {
        options.with_residuals = true;
    } else if (name == "--weights") {
        return choose_word<fit_weighting, 2>(fit_spec, given, {{{"uniform", fit_weighting::uniform}, {"relative", fit_weighting::relative}}},
                                          options.weighting, errors);
    } else if (name == "--errors") {
        return choose_word<fit_error_kind, 2>(fit_spec, given, {{{"standard", fit_error_kind::standard}, {"robust", fit_error_kind::robust}}},
                                           options.errors, errors);
    } else if (name == "--columns") {
        // The three columns stay as text, each a 1-based number or a header name, and are matched
        // against the table when it is read.
        std::string parts[3];
        if (!split_list(given, 3, parts, errors)) return false;
        options.table.columns = {parts[0], parts[1], parts[2]};
    } else if (name == "--form") {
        return choose_word(fit_spec, given, value_form_words, options.table.form, errors);
    } else if (name == "--phase-unit") {
        return choose_word<phase_unit, 2>(fit_spec, given, {{{"degrees", phase_unit::degrees}, {"radians", phase_unit::radians}}},
                                       options.table.phase, errors);
    } else if (name == "--phase-convention") {
        return choose_word<phase_convention, 2>(fit_spec, given, {{{"angle", phase_convention::angle}, {"lag", phase_convention::lag}}},
                                             options.convention, errors);
    } else if (name == "--frequency-unit") {
        return choose_word(fit_spec, given, frequency_unit_words, options.table.frequency, errors);
    } else if (name == "--delimiter") {
        // "blank" maps to a space character, and "tab" to a tab.
        return choose_word<char, 4>(fit_spec, given, {{{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}, {"blank", ' '}}},
                                 options.table.dialect.delimiter, errors);
    } else if (name == "--decimal-comma") {
        // A comma delimiter is refused with this after all options are read, since --delimiter may
        // come before or after.
        options.table.dialect.decimal_comma = true;
    } else if (name == "--mat-variables") {
        std::string parts[2];
        if (!split_list(given, 2, parts, errors)) return false;
        options.variables = mat_variables{parts[0], parts[1]};
    } else if (name == "--record") {
        // The record number must lie in 1 to INT_MAX. It stays unset when not given, so the first
        // frequency response record is used.
        int record = 0;
        if (!read_option_count(fit_spec, given, 1, std::numeric_limits<int>::max(), "a whole number from 1", record, errors))
            return false;
        options.record = record;
    } else if (name == "--units") {
        return choose_word(fit_spec, given, unit_system_words, options.unit_system, errors);
    } else if (name == "--json") {
        options.json = given.value;
    } else if (name == "--model-csv") {
        options.model_csv = given.value;
    } else if (name == "--plot") {
        options.plot = given.value;
    } else if (name == "--quiet") {
        options.quiet = true;
    } else if (name == "--modes") {
        // --modes is switched on before its count is checked, so a refused count still leaves
        // modes true. The command line is then refused as a whole anyway.
        options.modes = true;
        // "auto" leaves most_modes empty, which stands for every peak clear of the noise rather
        // than a fixed count.
        if (given.value == "auto") return true;
        int most = 0;
        if (!read_option_count(fit_spec, given, 1, 1000, "auto or a whole number from 1 to 1000", most, errors)) return false;
        // The count was checked to lie in 1 to 1000, so the cast to size_t cannot wrap.
        options.most_modes = static_cast<std::size_t>(most);
    } else if (name == "--all-records") {
        options.all_records = true;
    } else if (name == "--table") {
        options.table_file = given.value;
    } else if (name == "--model-uff") {
        options.model_uff = given.value;
    }
    return true;
}

}  // namespace

// Gives the spec to other code, for example so that run code can report its own usage errors
// against the same synopsis.
const command_spec& fit_command_spec() { return fit_spec; }

// Reads the command line into options and returns run only when every option was taken and the
// combination checks below pass.
command_line_verdict read_fit_options(int argc, const char* const* argv, fit_options& options,
                                      const error_channel& errors)
{
    const parsed_command_line line = parse_command_line(fit_spec, argc, argv, errors);
    // Any verdict from the parser other than run is passed back unchanged, before any option is
    // read into options.
    if (line.verdict != command_line_verdict::run) return line.verdict;
    for (const given_option& given : line.options)
        if (!read_option(given, options, errors)) return command_line_verdict::refused;
    // Exactly one INPUT is taken. None gives its own message, and two give "not 2".
    if (line.operands.size() != 1) {
        report_usage_error(fit_spec, errors, {line.operands.empty() ? "give the INPUT to fit"
                                                                    : "give one INPUT to fit, not " +
                                                                          std::to_string(line.operands.size())});
        return command_line_verdict::refused;
    }
    options.input = line.operands.front();
    // The convention is kept apart as given and copied into the table reading only when stated. An
    // unstated one leaves the table's default of the angle. This runs after the loop, so the place
    // of --phase-convention on the line does not matter.
    if (options.convention) options.table.convention = *options.convention;
    if (options.table.dialect.decimal_comma && options.table.dialect.delimiter == ',') {
        report_usage_error(fit_spec, errors, {"--decimal-comma goes with a separator other than the comma"});
        return command_line_verdict::refused;
    }
    // Per-record and per-mode outputs need one of the two modes of fitting that yield several
    // fits.
    const bool several = options.modes || options.all_records;
    // The model CSV holds the points of one record, so with every record fitted it would have no
    // single record to show.
    if (options.all_records && !options.model_csv.empty()) {
        report_usage_error(fit_spec, errors, {"--model-csv is of one record: it goes without --all-records"});
        return command_line_verdict::refused;
    }
    // When both --table and --model-uff are given, the message names --table, because table_file
    // is tested first.
    if (!several && (!options.table_file.empty() || !options.model_uff.empty())) {
        report_usage_error(fit_spec, errors, {options.table_file.empty() ? "--model-uff" : "--table",
                                              " goes with --modes or --all-records"});
        return command_line_verdict::refused;
    }
    // A chosen record and every record contradict each other, so the pair is refused rather than
    // one of them winning.
    if (options.all_records && options.record) {
        report_usage_error(fit_spec, errors, {"--record and --all-records do not go together"});
        return command_line_verdict::refused;
    }
    // Two outputs on standard output would mix their text, so "-" may go to only one of them.
    if (options.table_file == "-" && options.json == "-") {
        report_usage_error(fit_spec, errors, {"--table - and --json - would both write standard output"});
        return command_line_verdict::refused;
    }
    // Checked only when both bounds are given, and equal bounds are refused too: --from 50 --to 50
    // fails. A single bound is not checked against the data here.
    if (options.from && options.to && !(*options.from < *options.to)) {
        report_usage_error(fit_spec, errors, {"--from must be below --to"});
        return command_line_verdict::refused;
    }
    return command_line_verdict::run;
}

}  // namespace sdof_frf
