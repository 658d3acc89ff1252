#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/uff58.h"
#include "model/system_parameters.h"
#include "options/command_line.h"
#include "response/excitation_response.h"
#include "results/function_catalogue.h"
#include "stream/error_report.h"

namespace sdof_frf {

// What sdof_frf_run's command line asks for.
struct run_options {
    units unit_system = units::metric;
    std::optional<double> mass;  // as entered: lbm with English units, kg with metric ones
    std::optional<double> stiffness;
    std::optional<double> natural_frequency;
    std::optional<double> damping_ratio;
    std::optional<double> amplification_factor;
    std::optional<double> loss_factor;
    function_set functions = force_functions;  // which functions the run writes
    // The grid: one of a step (optionally from and to a frequency), points per decade from and
    // to a frequency, or a list of frequencies.
    std::optional<double> frequency_step;
    std::optional<double> from;
    std::optional<double> to;
    std::optional<int> points_per_decade;
    std::string frequencies;  // the list's file, "-" for standard input; empty: none
    std::string folder = ".";
    bool folder_given = false;
    std::string csv;  // the CSV table's file, "-" for standard output; empty: none
    bool only_csv = false;
    std::string uff;  // the universal file's name, "-" for standard output; empty: none
    uff58_form uff_form = uff58_form::ascii;
    bool only_uff = false;
    bool quiet = false;
    std::vector<double> isolation_at;  // in frequency_unit: the transmissibility and isolation asked for there
    // The unit of --step, --from, --to, the list's values and --isolation-at; the table gains a
    // column in it.
    frequency_unit frequency_in = frequency_unit::hz;
    std::optional<excitation> stated_excitation;  // the responses to it are written too
    bool acceleration_in_g = false;
    std::vector<std::string> command_line;  // the arguments as given, for the description
    // Each option as read, its value empty for a flag: a study adds a line's options to them.
    struct given_argument {
        std::string name;
        std::string value;
        bool flag;
    };
    std::vector<given_argument> given_options;
    // A study: the table of systems, its summary table ("-": standard output; empty: study.csv)
    // and the runs side by side (default: one for each processor).
    std::string study;
    std::string study_table;
    std::optional<int> jobs;
};

// sdof_frf_run's command line: its options, its synopsis and its --help, in one place.
const command_spec& run_command_spec();

// Reads the command line strictly: every value a whole decimal number in its range, every
// option once, the required ones there, no stray argument. `refused` after one message that
// names the option and its value, and the hint to --help.
command_line_verdict read_run_options(int argc, const char* const* argv, run_options& options,
                                      const error_channel& errors);

// Whether the run writes its result files: not when told to write only the table or the
// universal file.
inline bool writes_result_files(const run_options& options) { return !options.only_csv && !options.only_uff; }

// The system the options describe, derived as the dialogue derives it from the same answers.
system_parameters model_of(const run_options& options);

}  // namespace sdof_frf
