/*
 * Defines sdof_frf_run's options and help, reads a parsed command line into run_options, and turns
 * those options into the model a run computes. read_run_options hands each given option, in
 * command-line order, to read_option, which checks that value alone and stores it. The rules
 * between options then run in complete_study and, outside a study, in complete; each stops at the
 * first rule broken and reports one usage message. model_of relies on options that passed
 * complete: exactly two of mass, stiffness and natural frequency, and exactly one damping.
 */
#include "run_command/run_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Each entry gives the option, the kind of value it takes, the value's name and its help text, in
// the order help lists them; some path options carry a further flag. read_option matches these
// names as text, so a renamed entry needs the same name there.
constexpr std::array run_option_specs = {
    option_spec{"--units", option_value::word, "english|metric", "masses in lbm and stiffness in lbf/in, or kg and N/m"},
    option_spec{"--mass", option_value::word, "M", "the mass (greater than 0)"},
    option_spec{"--stiffness", option_value::word, "K", "the spring stiffness (greater than 0)"},
    option_spec{"--natural-frequency", option_value::word, "F",
                "the undamped natural frequency in Hz (greater than 0)\n"
                "(exactly two of these three; the third is derived)"},
    option_spec{"--damping-ratio", option_value::word, "Z",
                "the viscous damping ratio (0 or more; 1 and above is an\n"
                "overdamped system, computed as it is)"},
    option_spec{"--q", option_value::word, "Q", "or the amplification factor Q (greater than 0)"},
    option_spec{"--loss-factor", option_value::word, "ETA",
                "or structural (hysteretic) damping: the stiffness k(1 + i ETA),\n"
                "ETA 0 or more"},
    option_spec{"--functions", option_value::word, "LIST",
                "the functions to write, by the names of their files, separated\n"
                "by commas: nd_compliance, compliance, dynamic_stiffness,\n"
                "mobility, mechanical_impedance, accelerance, apparent_mass,\n"
                "transmissibility, relative_motion,\n"
                "relative_displacement_per_base_acceleration (default: the\n"
                "first seven, sdof_frf's)"},
    option_spec{"--isolation-at", option_value::word, "F[,F...]",
                "also |T|, the isolation in percent and in dB at these\n"
                "frequencies (computed from the model, on the grid or off it)"},
    option_spec{"--force-amplitude", option_value::word, "F",
                "also the responses to a harmonic force of this amplitude on\n"
                "the mass (N or lbf): displacement, velocity, acceleration and\n"
                "the force transmitted to the ground"},
    option_spec{"--unbalance", option_value::word, "U",
                "or to a rotating unbalance of U (kg*m or lbm*in: the\n"
                "unbalanced mass times its eccentricity), a force U w^2"},
    option_spec{"--base-acceleration", option_value::word, "A",
                "or to the base's harmonic acceleration (m/s^2 or in/s^2, or g\n"
                "with --acceleration-unit g): the mass's absolute displacement\n"
                "and acceleration, the mount's deflection and its force"},
    option_spec{"--base-displacement", option_value::word, "X",
                "or to the base's harmonic displacement (m or in), with the same\n"
                "four responses (one excitation a run)"},
    option_spec{"--acceleration-unit", option_value::word, "g|m/s2|in/s2",
                "g: the base acceleration is given, and every acceleration\n"
                "written, in g of 9.80665 m/s^2 (default: the units' own)"},
    option_spec{"--frequency-unit", option_value::word, "hz|khz|rad/s|rpm",
                "the unit of --step, --from, --to, --isolation-at and the\n"
                "values of --frequencies (default hz); the table gains a column\n"
                "in it, the result files stay in Hz"},
    option_spec{"--step", option_value::word, "S",
                "the frequency step (greater than 0); the grid runs\n"
                "from 0 Hz (or --from) to the first step beyond 8 times the\n"
                "natural frequency (or to --to)"},
    option_spec{"--points-per-decade", option_value::word, "N",
                "or a logarithmic grid of N points per decade (1 to 1000000)\n"
                "from --from to --to"},
    option_spec{"--frequencies", option_value::path, "FILE",
                "or the frequencies of FILE (\"-\": standard input), one a line\n"
                "or the first column of a table, rising",
                true},
    option_spec{"--from", option_value::word, "F", "the first frequency of the grid (default 0)"},
    option_spec{"--to", option_value::word, "F", "the last frequency of the grid"},
    option_spec{"--folder", option_value::path, "DIR",
                "where the result files go (default: the current folder;\n"
                "made, with its parents, when missing)"},
    option_spec{"--csv", option_value::path, "FILE",
                "also a table of every value at full precision, as\n"
                "comma-separated values (\"-\": standard output, and no\n"
                "summary); one row per grid point: frequency_hz (and the\n"
                "frequency in --frequency-unit), then for each function its\n"
                "_real, _imag, _magnitude and _phase_deg, then each response's\n"
                "_amplitude and _phase_deg",
                true},
    option_spec{"--only-csv", option_value::none, "", "the table alone (and the universal file of --uff), without\nthe fourteen files"},
    option_spec{"--uff", option_value::path, "FILE",
                "also the functions as a universal file (\"-\": standard output,\n"
                "and no summary): a dataset-58 record of each, complex double\n"
                "precision",
                true},
    option_spec{"--uff-form", option_value::word, "ascii|binary",
                "the universal file's form: ascii (default; values with 13\n"
                "significant digits, the frequencies with 6) or binary (58b:\n"
                "every number exact)"},
    option_spec{"--only-uff", option_value::none, "", "the universal file alone (and the table of --csv), without\nthe fourteen files"},
    option_spec{"--quiet", option_value::none, "", "no summary"},
    option_spec{"--study", option_value::path, "FILE",
                "a study: one run for each line of the table FILE, whose\n"
                "header names its columns by these options without their\n"
                "dashes (units, mass, stiffness, natural_frequency,\n"
                "damping_ratio, q, loss_factor, step, from, to,\n"
                "points_per_decade, force_amplitude, unbalance,\n"
                "base_acceleration, base_displacement, acceleration_unit)\n"
                "and folder; each run goes into --folder's FOLDER (or line_N)"},
    option_spec{"--table", option_value::path, "FILE",
                "the study's summary of every run's characteristic points\n"
                "(default: study.csv in the current folder; \"-\": standard output)",
                true},
    option_spec{"--jobs", option_value::word, "N",
                "the study's runs side by side (default: one for each\n"
                "processor)"},
};

// Holds the program's name, usage synopsis, description, option table and closing notes. help_text
// uses it, and every usage message is reported against it.
const command_spec run_spec{
    "sdof_frf_run",
    "sdof_frf_run --units english|metric\n"
    "                    (--mass M --stiffness K | --mass M --natural-frequency F |\n"
    "                     --stiffness K --natural-frequency F)\n"
    "                    (--damping-ratio Z | --q Q | --loss-factor ETA)\n"
    "                    (--step S [--from F] [--to F] | --points-per-decade N --from F --to F |\n"
    "                     --frequencies FILE)\n"
    "                    [--functions LIST] [--isolation-at F[,F...]]\n"
    "                    [--force-amplitude F | --unbalance U | --base-acceleration A |\n"
    "                     --base-displacement X] [--acceleration-unit g|m/s2|in/s2]\n"
    "                    [--frequency-unit hz|khz|rad/s|rpm]\n"
    "                    [--folder DIR] [--csv FILE] [--only-csv]\n"
    "                    [--uff FILE] [--uff-form ascii|binary] [--only-uff] [--quiet]\n"
    "                    [--study FILE [--table FILE] [--jobs N]]\n"
    "sdof_frf_run --help | --version",
    "Runs sdof_frf without its dialogue and without its closing key: the system comes from the\n"
    "options, and the fourteen result files are byte for byte those sdof_frf writes for the\n"
    "same answers. The input summary is printed on standard output. Beside the seven\n"
    "functions of a force on the mass it writes, when asked, those of the base's motion:\n"
    "transmissibility T = (1 + 2i zeta r)/(1 - r^2 + 2i zeta r), relative motion\n"
    "r^2/(1 - r^2 + 2i zeta r) and relative displacement per base acceleration\n"
    "-1/(wn^2 (1 - r^2 + 2i zeta r)) in s^2 (r = f/fn; with --loss-factor, 2i zeta r becomes\n"
    "i ETA everywhere).\n",
    run_option_specs,
    "Numbers are plain decimal numbers (1000, 0.05, 1e-3, +5): no units, no commas, no\n"
    "hexadecimal, no nan or inf, nothing beyond the range of a double.\n"
    "\n"
    "The universal file of --uff holds a dataset-58 record of each function written, in file\n"
    "order: in ASCII with even spacing for a grid of --step (its first frequency and step then\n"
    "carry 6 significant digits) and with each frequency beside its values otherwise; in\n"
    "binary (58b) little endian, every frequency and value an 8-byte double. Values that are\n"
    "not finite are written NaN, Inf and -Inf.\n"
    "\n"
    "The responses to a stated excitation are amplitudes and phases (degrees, lag positive,\n"
    "against the excitation as given: the force, the unbalance's force, the base's\n"
    "acceleration or displacement) at every grid point: for a force F or an unbalance's\n"
    "force U w^2, displacement F*compliance, velocity F*mobility, acceleration\n"
    "F*accelerance and transmitted force F*T; for the base's acceleration A (or\n"
    "displacement Y = -A/w^2), absolute displacement Y*T, absolute acceleration A*T,\n"
    "relative displacement (the mount's deflection) Y*r^2/(1 - r^2 + 2i zeta r) and\n"
    "transmitted force (k + icw)(x - y) = -m*A*T. Lengths are in m or in, forces in N\n"
    "or lbf, accelerations in m/s^2, in/s^2 or g. The largest amplitude of each over the\n"
    "grid's band, and where it stands, follow the input summary.\n"
    "\n"
    "The list of --frequencies holds decimal numbers, each read whole and rounded to the\n"
    "nearest double, finite, 0 or more and each above the one before; a first line that is\n"
    "not a number is a header, blank lines and lines starting with # are skipped.\n"
    "\n"
    "Exit status: 0 when every file was written; 1 when the grid is refused (more than\n"
    "2147483647 points, a limit beyond the largest number, or a list that breaks its rules)\n"
    "or a file or folder cannot be made, opened, written or closed (nothing is emptied or\n"
    "made before all are known good); 2 for a command line it does not take. When the\n"
    "reader of standard output goes away, the table stops, the result files are completed,\n"
    "and the command ends quietly by the signal of a broken pipe (status 141 in the shell),\n"
    "as filters do.\n",
    false,
};

// The most points per decade: a million, far beyond what any plot or file needs.
constexpr int largest_points_per_decade = 1000000;

// Exactly one kind of grid, with what it needs and nothing that contradicts it.
bool complete_grid(const run_options& options, const error_channel& errors)
{
    // Each has_value and the non-empty list count as 0 or 1, so kinds counts the grid kinds asked
    // for: --step 1 --frequencies f.txt gives 2 and is refused.
    const int kinds = options.frequency_step.has_value() + options.points_per_decade.has_value() +
                      !options.frequencies.empty();
    if (kinds != 1) {
        report_usage_error(run_spec, errors, {"give one of --step, --points-per-decade and --frequencies, not ",
                                              kinds == 0 ? "none" : "more than one"});
        return false;
    }
    if (!options.frequencies.empty() && (options.from || options.to)) {
        // When both --from and --to come with a list, only --from is named.
        report_usage_error(run_spec, errors,
                           {options.from ? "--from" : "--to", " does not go with --frequencies: the list is the grid"});
        return false;
    }
    // A logarithmic grid has no stop rule, so it needs both ends; a step grid without --to runs to
    // its stop rule instead.
    if (options.points_per_decade && !(options.from && options.to)) {
        report_usage_error(run_spec, errors, {"--points-per-decade needs --from and --to"});
        return false;
    }
    // The grid's decades are the logarithm of --to over --from, which has no value at 0. --from
    // was read as 0 or more, so 0 is the only value this refuses.
    if (options.points_per_decade && !(*options.from > 0.0)) {
        report_usage_error(run_spec, errors, {"--from takes a number greater than 0 on a logarithmic grid, not 0"});
        return false;
    }
    // Checked only when both ends are given; a step grid with --from alone is bounded later by the
    // stop rule in make_run_grid.
    if (options.from && options.to && !(*options.from < *options.to)) {
        report_usage_error(run_spec, errors, {"--from must be below --to"});
        return false;
    }
    return true;
}

// A whole number of points per decade, 1 to a million; false after a message.
bool read_points_per_decade(const given_option& given, run_options& options, const error_channel& errors)
{
    int value = 0;
    // read_option_count refuses anything but a whole number from 1 to largest_points_per_decade,
    // and the given wording names that range in its message.
    if (!read_option_count(run_spec, given, 1, largest_points_per_decade, "a whole number from 1 to 1000000", value, errors))
        return false;
    options.points_per_decade = value;
    return true;
}

// The functions of a --functions list; false after a message.
bool read_functions(const given_option& given, run_options& options, const error_channel& errors)
{
    // The set is built aside and stored only when the whole list reads. A refused list leaves
    // options.functions untouched, and a later --functions replaces an earlier one's choice rather
    // than adding to it.
    function_set chosen;
    std::string_view list = given.value;
    for (;;) {
        const std::size_t comma = list.find(',');
        // substr with npos takes the rest of the list, so the last name, or a list without commas,
        // is read whole: "mobility,compliance" takes two passes, the second on "compliance".
        const std::string_view name = list.substr(0, comma);
        transfer_function function;
        if (!function_named(name, function)) {
            report_usage_error(run_spec, errors, {"--functions takes the names of functions, not \"", shown_safely(name), "\""});
            return false;
        }
        // A name given twice is refused rather than kept once.
        if (chosen.contains(function)) {
            report_usage_error(run_spec, errors, {"--functions names \"", shown_safely(name), "\" twice"});
            return false;
        }
        chosen.has[index_of(function)] = true;
        if (comma == std::string_view::npos) break;
        // Drops the name and its comma; a trailing comma leaves an empty name for the next pass,
        // and function_named decides on it.
        list.remove_prefix(comma + 1);
    }
    options.functions = chosen;
    return true;
}

int excitations_given(const parsed_command_line& line)
{
    int given = 0;
    // Counts the kinds of excitation named on the line, not how often each was given, since
    // find_option is asked once per entry. read_option keeps only the last excitation, so without
    // this count two kinds would pass unnoticed.
    for (const excitation_entry& entry : excitation_entries) given += find_option(line, entry.option) != nullptr;
    return given;
}

// m/s2 with metric units, in/s2 with English ones, g with either.
bool acceleration_unit_fits(const parsed_command_line& line, const run_options& options)
{
    const given_option* given = find_option(line, "--acceleration-unit");
    // No --acceleration-unit, or g, fits either unit system.
    if (given == nullptr || given->value == "g") return true;
    // With metric units only m/s2 fits, and with English units only in/s2, so --units english
    // --acceleration-unit m/s2 is refused.
    return given->value == (options.unit_system == units::metric ? "m/s2" : "in/s2");
}

// A study's command line: the rules of a run are each line's to keep, with its own values.
bool complete_study(const run_options& options, const parsed_command_line& line, const error_channel& errors)
{
    // Outside a study, --table and --jobs have nothing to act on and are refused.
    if (options.study.empty()) {
        for (std::string_view option : {"--table", "--jobs"})
            if (find_option(line, option)) {
                report_usage_error(run_spec, errors, {option, " goes with --study"});
                return false;
            }
        return true;
    }
    // A study's runs go side by side, so none of them may read standard input or write standard
    // output, and the study table itself cannot come from standard input.
    if (options.frequencies == "-" || options.csv == "-" || options.uff == "-" || options.study == "-") {
        report_usage_error(run_spec, errors, {"a study's runs cannot share standard input or output: name files"});
        return false;
    }
    return true;
}

// The rules between options, once each has been read.
bool complete(const run_options& options, const parsed_command_line& line, const error_channel& errors)
{
    const int quantities = options.mass.has_value() + options.stiffness.has_value() + options.natural_frequency.has_value();
    const int dampings = options.damping_ratio.has_value() + options.amplification_factor.has_value() +
                         options.loss_factor.has_value();
    // One chain of checks, each reached only when those before it held, so a single message names
    // the first rule broken. --units comes first because acceleration_unit_fits reads
    // options.unit_system.
    if (!find_option(line, "--units")) {
        report_usage_error(run_spec, errors, {"--units is required"});
    } else if (!options.isolation_at.empty() && !options.functions.contains(transfer_function::transmissibility)) {
        report_usage_error(run_spec, errors, {"--isolation-at goes with transmissibility among --functions"});
    } else if (excitations_given(line) > 1) {
        report_usage_error(run_spec, errors, {"give one of --force-amplitude, --unbalance, --base-acceleration and "
                                              "--base-displacement: one excitation a run"});
    } else if (find_option(line, "--acceleration-unit") && !options.stated_excitation) {
        report_usage_error(run_spec, errors, {"--acceleration-unit goes with an excitation, whose accelerations it gives"});
    } else if (!acceleration_unit_fits(line, options)) {
        report_usage_error(run_spec, errors, {"--acceleration-unit ", find_option(line, "--acceleration-unit")->value,
                                              " is not an acceleration of --units ", name_of(options.unit_system)});
    } else if (quantities != 2) {
        report_usage_error(run_spec, errors, {"give two of --mass, --stiffness and --natural-frequency, not ",
                                              quantities < 2 ? "fewer" : "all three"});
    } else if (dampings != 1) {
        report_usage_error(run_spec, errors, {"give one of --damping-ratio, --q and --loss-factor, not ",
                                              dampings == 0 ? "none" : "more than one"});
    } else if (!complete_grid(options, errors)) {
        return false;
    } else if (options.only_csv && options.csv.empty()) {
        report_usage_error(run_spec, errors, {"--only-csv needs --csv FILE"});
    } else if ((options.only_uff || find_option(line, "--uff-form")) && options.uff.empty()) {
        report_usage_error(run_spec, errors, {options.only_uff ? "--only-uff" : "--uff-form", " needs --uff FILE"});
    } else if (options.csv == "-" && options.uff == "-") {
        report_usage_error(run_spec, errors, {"--csv - and --uff - would both write standard output"});
    } else {
        return true;
    }
    return false;
}

// --isolation-at F[,F...]: frequencies in Hz, each a whole decimal number greater than 0.
bool read_isolation_frequencies(const given_option& given, run_options& options, const error_channel& errors)
{
    // Each comma-separated part is read as if it were the option's whole value, so a bad part is
    // refused under the option's name with the part as typed. "10,20" gives 10, then 20.
    std::string_view list = given.value;
    for (;;) {
        const std::size_t comma = list.find(',');
        const std::string part(list.substr(0, comma));
        std::optional<double> frequency;
        const given_option one{given.option, part};
        if (!read_option_number(run_spec, one, number_range::positive, frequency, errors)) return false;
        // Appended, so a second --isolation-at adds to the first one's list; no unit conversion
        // happens here.
        options.isolation_at.push_back(*frequency);
        // The part after the last comma ends the list; an empty part, as after a trailing comma,
        // goes to read_option_number like any other.
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

bool read_option(const given_option& given, run_options& options, const error_channel& errors)
{
    // Options are told apart by name in the order of this chain; a name that no branch matches
    // reaches the end and is accepted without effect.
    const std::string_view name = given.option->name;
    if (name == "--units") return choose_word(run_spec, given, unit_system_words, options.unit_system, errors);
    if (name == "--mass") return read_option_number(run_spec, given, number_range::positive, options.mass, errors);
    if (name == "--stiffness") return read_option_number(run_spec, given, number_range::positive, options.stiffness, errors);
    if (name == "--natural-frequency")
        return read_option_number(run_spec, given, number_range::positive, options.natural_frequency, errors);
    if (name == "--damping-ratio")
        return read_option_number(run_spec, given, number_range::not_negative, options.damping_ratio, errors);
    if (name == "--q") return read_option_number(run_spec, given, number_range::positive, options.amplification_factor, errors);
    if (name == "--loss-factor")
        return read_option_number(run_spec, given, number_range::not_negative, options.loss_factor, errors);
    if (name == "--functions") return read_functions(given, options, errors);
    // Each excitation option's index in excitation_entries is cast to excitation_kind, so both
    // must list the kinds in the same order.
    for (std::size_t kind = 0; kind < excitation_entries.size(); ++kind) {
        if (name != excitation_entries[kind].option) continue;
        std::optional<double> amplitude;
        if (!read_option_number(run_spec, given, number_range::positive, amplitude, errors)) return false;
        // The excitation takes the acceleration unit read so far, and a later --acceleration-unit
        // updates it below, so the two options work in either order. A second excitation option
        // replaces the first here, and complete refuses the pair.
        options.stated_excitation = excitation{static_cast<excitation_kind>(kind), *amplitude, options.acceleration_in_g};
        return true;
    }
    if (name == "--acceleration-unit") {
        const bool in_g = given.value == "g";
        // Only these three words are taken here; whether the word fits --units is checked in
        // complete, once every option has been read.
        if (!in_g && given.value != "m/s2" && given.value != "in/s2") {
            report_usage_error(run_spec, errors, {"--acceleration-unit takes g, m/s2 or in/s2, not \"",
                                                  shown_safely(given.value), "\""});
            return false;
        }
        options.acceleration_in_g = in_g;
        if (options.stated_excitation) options.stated_excitation->acceleration_in_g = in_g;
        return true;
    }
    if (name == "--study") {
        options.study = given.value;
        return true;
    }
    if (name == "--table") {
        options.study_table = given.value;
        return true;
    }
    if (name == "--jobs") {
        int jobs = 0;
        // From 1 to 256 runs side by side; without --jobs, options.jobs keeps the value it had.
        if (!read_option_count(run_spec, given, 1, 256, "a whole number from 1 to 256", jobs, errors)) return false;
        options.jobs = jobs;
        return true;
    }
    if (name == "--frequency-unit")
        return choose_word<frequency_unit, 4>(run_spec, given, frequency_unit_words, options.frequency_in, errors);
    if (name == "--isolation-at") return read_isolation_frequencies(given, options, errors);
    if (name == "--step") return read_option_number(run_spec, given, number_range::positive, options.frequency_step, errors);
    // --from may be 0, unlike --to and --step, which must be greater than 0.
    if (name == "--from") return read_option_number(run_spec, given, number_range::not_negative, options.from, errors);
    if (name == "--to") return read_option_number(run_spec, given, number_range::positive, options.to, errors);
    if (name == "--points-per-decade") return read_points_per_decade(given, options, errors);
    // The list's path is kept as given; make_run_grid reads the file later, when the grid is made.
    if (name == "--frequencies") {
        options.frequencies = given.value;
        return true;
    }
    if (name == "--folder") {
        options.folder = given.value;
        // folder_given records that --folder was named at all, apart from its value.
        options.folder_given = true;
    } else if (name == "--csv") {
        options.csv = given.value;
    } else if (name == "--only-csv") {
        options.only_csv = true;
    } else if (name == "--uff") {
        options.uff = given.value;
    } else if (name == "--uff-form") {
        // The word table is given inline: ascii or binary for the universal file's form.
        return choose_word<uff58_form, 2>(run_spec, given, {{{"ascii", uff58_form::ascii}, {"binary", uff58_form::binary}}},
                                         options.uff_form, errors);
    } else if (name == "--only-uff") {
        options.only_uff = true;
    } else if (name == "--quiet") {
        options.quiet = true;
    }
    // Path options and flags only store what they were given and succeed here; the rules between
    // them are complete's.
    return true;
}

}  // namespace

const command_spec& run_command_spec() { return run_spec; }

command_line_verdict read_run_options(int argc, const char* const* argv, run_options& options,
                                      const error_channel& errors)
{
    // Help, version and a refused line come back from the parser as they are, before any option is
    // read.
    const parsed_command_line line = parse_command_line(run_spec, argc, argv, errors);
    if (line.verdict != command_line_verdict::run) return line.verdict;
    for (const given_option& given : line.options) {
        // Options are read in the order given, so an option that reaches here twice keeps its
        // later value; the first option that fails refuses the whole line.
        if (!read_option(given, options, errors)) return command_line_verdict::refused;
        // Each option is also recorded by name and value, and marked when it takes no value, once
        // its value has been read.
        options.given_options.push_back(
            {std::string(given.option->name), given.value, given.option->value == option_value::none});
    }
    // The arguments after the program's name, as typed; describe_run writes them as the command
    // line.
    options.command_line.assign(argv + 1, argv + argc);
    if (!complete_study(options, line, errors)) return command_line_verdict::refused;
    // A study's command line is checked here only by complete_study; each study line's values
    // later meet the rules of a run.
    if (!options.study.empty()) return command_line_verdict::run;  // each line completes its own
    return complete(options, line, errors) ? command_line_verdict::run : command_line_verdict::refused;
}

system_parameters model_of(const run_options& options)
{
    // The fields as the dialogue fills them from the same answers, then its derivations.
    system_parameters model{};
    model.unit_system = options.unit_system;
    // Which two quantities were given decides the method. complete has made sure exactly two were,
    // so the last branch means stiffness and natural frequency.
    if (options.mass && options.stiffness) {
        model.input_method = model_input::mass_and_stiffness;
    } else if (options.mass) {
        model.input_method = model_input::mass_and_natural_frequency;
    } else {
        model.input_method = model_input::stiffness_and_natural_frequency;
    }
    // The quantity not given stays 0 until derive_third_quantity fills it from the other two; the
    // mass first goes through stored_mass with the unit system.
    model.mass = stored_mass(options.mass.value_or(0.0), options.unit_system);
    model.stiffness = options.stiffness.value_or(0.0);
    model.natural_frequency = options.natural_frequency.value_or(0.0);
    derive_third_quantity(model);
    // The loss factor is tested first, but complete allows only one damping option, so this order
    // only picks which branch runs.
    if (options.loss_factor) {
        // Structural damping has no damping ratio or Q: their fields say so with NaN.
        model.hysteretic = true;
        // damping_format stays value-initialised and derive_other_damping_form is not called,
        // because neither the ratio nor Q applies.
        model.loss_factor = *options.loss_factor;
        model.damping_ratio = std::numeric_limits<double>::quiet_NaN();
        model.amplification_factor = std::numeric_limits<double>::quiet_NaN();
    } else if (options.damping_ratio) {
        model.damping_format = damping_input::damping_ratio;
        model.damping_ratio = *options.damping_ratio;
        // damping_format tells derive_other_damping_form which form was given; the branch below
        // does the same for Q.
        derive_other_damping_form(model);
    } else {
        model.damping_format = damping_input::amplification_factor;
        model.amplification_factor = *options.amplification_factor;
        derive_other_damping_form(model);
    }
    // 0 for a logarithmic grid or a list, which have no step.
    model.frequency_step = options.frequency_step.value_or(0.0);
    return model;
}

}  // namespace sdof_frf
