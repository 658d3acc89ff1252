#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stream/error_report.h"

namespace sdof_frf {

// What an option takes after it.
enum class option_value {
    none,  // a flag
    word,  // a number or a choice: taken as it stands, also when it starts with "-"
    path,  // a file or folder: a next argument that starts with "-" is an option forgotten, not a
           // name (except "-" itself where `standard_stream` allows it); --name=VALUE takes it as it stands
};

// One option of a command: the one place that --help, the manual page and the README are
// checked against.
struct option_spec {
    std::string_view name;        // "--mass"
    option_value value;
    std::string_view value_name;  // "M", "FILE", "english|metric"; empty for a flag
    std::string_view help;        // what it does, lines joined by "\n"
    bool standard_stream = false; // "-" names standard input or output
};

// A command's command line: its synopsis, its options and the texts of its --help.
struct command_spec {
    std::string_view name;         // "sdof_frf_run"
    std::string_view synopsis;     // the usage lines after the command's name, "\n" between them
    std::string_view description;  // the paragraphs between the usage and the options
    std::span<const option_spec> options;
    std::string_view closing;      // the paragraphs after the options: numbers, exit status
    bool takes_operands;           // folders, an input file
};

// The exit statuses every command shares.
enum exit_status : int {
    exit_success = 0,
    exit_failure = 1,           // a run, a file or a picture that failed
    exit_bad_command_line = 2,  // a command line it does not take
};

struct given_option {
    const option_spec* option;
    std::string value;  // empty for a flag
};

enum class command_line_verdict { run, help, version, refused };

struct parsed_command_line {
    command_line_verdict verdict = command_line_verdict::run;
    std::vector<given_option> options;  // in the order given, each option at most once
    std::vector<std::string> operands;
};

// Reads the arguments in order: "--name VALUE" or "--name=VALUE", each option once, "--help"
// (or "-h") and "--version" as options wherever they stand (never as the value of another),
// "--" before operands that start with "-". The first problem refuses the command line after
// one message that names it (see report_usage_error).
parsed_command_line parse_command_line(const command_spec& command, int argc, const char* const* argv,
                                       const error_channel& errors);

// The option's value when it was given.
const given_option* find_option(const parsed_command_line& line, std::string_view name);

// A refusal of the command line: the message, then "Try '<command> --help'." as its second line.
void report_usage_error(const command_spec& command, const error_channel& errors,
                        std::initializer_list<std::string_view> parts);

// The whole --help text: "Usage: " with the synopsis, the description, the options with their
// help in two columns, the closing paragraphs.
std::string help_text(const command_spec& command);

}  // namespace sdof_frf
