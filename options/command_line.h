#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stream/error_report.h"
#include "stream/message_text.h"
#include "units/units.h"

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
    bool repeatable = false;      // may be given more than once, each kept in order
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
    std::vector<given_option> options;  // in the order given, each option at most once unless it is repeatable
    std::vector<std::string> operands;
};

// Reads the arguments in order: "--name VALUE" or "--name=VALUE", each option once (a repeatable one as often as given), "--help"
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

// The value of an option that takes one of a few words, as the choice it names, into `field`;
// false, after the usage message "--name takes a, b or c, not "value"", for any other value.
template <typename Choice, std::size_t count, typename Field>
bool choose_word(const command_spec& command, const given_option& given,
                 const std::array<std::pair<std::string_view, Choice>, count>& choices, Field& field,
                 const error_channel& errors)
{
    for (const auto& [word, choice] : choices) {
        if (given.value == word) {
            field = choice;
            return true;
        }
    }
    std::string words;
    for (std::size_t i = 0; i < count; ++i)
        words.append(i == 0 ? "" : i + 1 == count ? " or " : ", ").append(choices[i].first);
    report_usage_error(command, errors, {given.option->name, " takes ", words, ", not \"", shown_safely(given.value), "\""});
    return false;
}

// Where an option's number must lie.
enum class number_range { positive, not_negative, any };

// The value of an option that takes a number: a whole decimal number (see decimal_number.h) in
// its range, into `field`; false, after the usage message naming the option and the value
// (beyond the range of a double, or not greater than 0, or not 0 or more).
bool read_option_number(const command_spec& command, const given_option& given, number_range range,
                        std::optional<double>& field, const error_channel& errors);

// The value of an option that takes a count: plain decimal digits from `least` to `most`, into
// `field`; false, after the usage message "NAME takes DESCRIBED, not "VALUE"" (DESCRIBED: "a
// whole number from 1 to 256").
bool read_option_count(const command_spec& command, const given_option& given, int least, int most,
                       std::string_view described, int& field, const error_channel& errors);

// The words of --units, the same in every command.
inline constexpr std::array<std::pair<std::string_view, units>, 2> unit_system_words = {
    {{"english", units::english}, {"metric", units::metric}}};

// The words of --frequency-unit, the same in every command.
inline constexpr std::array<std::pair<std::string_view, frequency_unit>, 4> frequency_unit_words = {
    {{"hz", frequency_unit::hz}, {"khz", frequency_unit::khz}, {"rad/s", frequency_unit::rad_s}, {"rpm", frequency_unit::rpm}}};

// The whole --help text: "Usage: " with the synopsis, the description, the options with their
// help in two columns, the closing paragraphs.
std::string help_text(const command_spec& command);

}  // namespace sdof_frf
