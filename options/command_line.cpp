/*
 * Parses a command's arguments against its table of option_spec entries into a
 * parsed_command_line, formats that table as --help text, and turns given values into numbers,
 * counts or refusals. Parsing stops at the first problem, at help or at version. Callers then look
 * options up with find_option and convert them with read_option_number, read_option_count or
 * choose_word. Each of these reports through report_usage_error, so every refusal ends with the
 * same hint line.
 */
#include "options/command_line.h"

#include <charconv>

#include "platform/descriptor_io.h"
#include "stream/message_text.h"
#include "text/decimal_number.h"

namespace sdof_frf {

namespace {

// Where the help of each option starts: after the longest "  --name VALUE" and two blanks.
constexpr std::size_t help_column = 27;

const option_spec* option_named(const command_spec& command, std::string_view name)
{
    // A linear search in which the first option with the name wins.
    for (const option_spec& option : command.options)
        if (option.name == name) return &option;
    return nullptr;
}

bool is_help(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

void report_usage_error(const command_spec& command, const error_channel& errors,
                        std::initializer_list<std::string_view> parts)
{
    report_error(errors, parts);
    // The second line of the refusal, without the command's prefix.
    const std::string hint = std::string("Try '").append(command.name).append(" --help'.").append(errors.line_end);
    // A channel with a capture collects the hint beside the message instead of writing it to the
    // descriptor.
    if (errors.captured != nullptr) errors.captured->append(hint);
    else write_all(errors.descriptor, hint.data(), hint.size());
}

parsed_command_line parse_command_line(const command_spec& command, int argc, const char* const* argv,
                                       const error_channel& errors)
{
    parsed_command_line line;
    // Each refusal sets the verdict and returns the partly filled line, so options read before the
    // problem stay in it.
    auto refuse = [&](std::initializer_list<std::string_view> parts) {
        report_usage_error(command, errors, parts);
        line.verdict = command_line_verdict::refused;
        return line;
    };
    // Set by "--": every later argument is an operand, even "--help".
    bool only_operands = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (only_operands || argument == "-" || !argument.starts_with("-")) {
            if (!command.takes_operands) return refuse({"unexpected argument \"", shown_safely(argument), "\""});
            // An empty argument has no leading "-", so it is judged here as an operand.
            if (argument.empty()) return refuse({"an argument is empty"});
            line.operands.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            only_operands = true;
            continue;
        }
        // Help and version end the parse at once, so arguments after them, even invalid ones, are
        // never checked.
        if (is_help(argument)) {
            line.verdict = command_line_verdict::help;
            return line;
        }
        if (argument == "--version") {
            line.verdict = command_line_verdict::version;
            return line;
        }
        // For "--mass=5" the name is "--mass" and the value is "5"; without "=", npos makes substr
        // take the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const option_spec* option = option_named(command, name);
        if (!option) return refuse({"unknown option \"", shown_safely(argument), "\""});
        // Checked against the options already kept, so "--mass 1 --mass 2" is refused at the
        // second.
        if (!option->repeatable && find_option(line, name)) return refuse({name, " is given twice"});
        given_option given{option, {}};
        if (option->value == option_value::none) {
            if (equals != std::string_view::npos) return refuse({name, " takes no value"});
        } else if (equals != std::string_view::npos) {
            given.value = argument.substr(equals + 1);  // as it stands, whatever it starts with
        } else if (i + 1 < argc) {
            const std::string_view next = argv[i + 1];
            // A lone "-" never counts as an option, and only path options refuse a next argument
            // that looks like one; a word option takes "--mass -3" as the value -3.
            const bool looks_like_option = next.starts_with("-") && next != "-";
            if (option->value == option_value::path && looks_like_option)
                return refuse({name, " needs a ", option->value_name, ", not the option \"", shown_safely(next),
                               "\" (a name that starts with \"-\" is written ./", shown_safely(next), " or ", name, "=",
                               shown_safely(next), ")"});
            given.value = next;
            // The value has been consumed, so the loop resumes after it.
            ++i;
        } else {
            return refuse({name, " needs a value"});
        }
        // Catches both "--name=" and an empty next argument.
        if (option->value != option_value::none && given.value.empty()) return refuse({name, " needs a value"});
        if (given.value == "-" && option->value == option_value::path && !option->standard_stream)
            return refuse({name, " needs a ", option->value_name, ", not \"-\""});
        line.options.push_back(std::move(given));
    }
    return line;
}

const given_option* find_option(const parsed_command_line& line, std::string_view name)
{
    for (const given_option& given : line.options)
        if (given.option->name == name) return &given;
    return nullptr;
}

std::string help_text(const command_spec& command)
{
    std::string text = "Usage: ";
    // Seven blanks, the width of "Usage: ", so that later synopsis lines line up under the first.
    const std::string indent(7, ' ');
    std::string_view synopsis = command.synopsis;
    for (bool first = true; !synopsis.empty(); first = false) {
        const std::size_t end = synopsis.find('\n');
        if (!first) text += indent;
        text.append(synopsis.substr(0, end)).append("\n");
        synopsis = end == std::string_view::npos ? std::string_view() : synopsis.substr(end + 1);
    }
    text.append("\n").append(command.description).append("\nOptions:\n");
    for (const option_spec& option : command.options) {
        std::string head = std::string("  ").append(option.name);
        if (!option.value_name.empty()) head.append(" ").append(option.value_name);
        std::string_view help = option.help;
        // A head that would leave fewer than two blanks before the help column goes on a line of
        // its own: with help_column 27, a head of up to 25 characters stays beside its help.
        if (head.size() + 2 > help_column) {
            text.append(head).append("\n");
            head.clear();
        }
        // Runs at least once, so an option with empty help still gets its head line; after the
        // first line, head counts as empty, so later lines are indented the full column.
        for (bool first = true; !help.empty() || first; first = false) {
            const std::size_t end = help.find('\n');
            text.append(first ? head : std::string()).append(help_column - (first ? head.size() : 0), ' ');
            text.append(help.substr(0, end)).append("\n");
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
        }
    }
    text.append("  --help                   show this text\n");
    text.append("  --version                show the version\n");
    if (!command.closing.empty()) text.append("\n").append(command.closing);
    return text;
}

bool read_option_number(const command_spec& command, const given_option& given, number_range range,
                        std::optional<double>& field, const error_channel& errors)
{
    double value = 0.0;
    const decimal_reading reading = read_decimal_number(given.value, value);
    const std::string shown = shown_safely(given.value);
    const std::string_view name = given.option->name;
    if (reading == decimal_reading::out_of_range) {
        report_usage_error(command, errors, {name, " takes a number within the range of a double, not \"", shown, "\""});
        return false;
    }
    // A reading that is not a number also fails here, whatever the range; with positive, "--mass
    // 0" gives "--mass takes a number greater than 0, not "0"".
    const bool in_range = reading == decimal_reading::number &&
                          (range == number_range::any || (range == number_range::positive ? value > 0.0 : value >= 0.0));
    if (!in_range) {
        report_usage_error(command, errors,
                           {name,
                            range == number_range::positive       ? " takes a number greater than 0"
                            : range == number_range::not_negative ? " takes a number of 0 or more"
                                                                  : " takes a number",
                            ", not \"", shown, "\""});
        return false;
    }
    // Set only on success; on any refusal the field keeps its earlier value.
    field = value;
    return true;
}

bool read_option_count(const command_spec& command, const given_option& given, int least, int most,
                       std::string_view described, int& field, const error_channel& errors)
{
    const std::string_view text = given.value;
    int value = 0;
    // from_chars accepts a leading "-" but no "+" or blanks, and reports a value beyond int as an
    // error, so "99999999999" is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must reach the end of the text, so "12x" is refused rather than read as 12.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        report_usage_error(command, errors, {given.option->name, " takes ", described, ", not \"", shown_safely(text), "\""});
        return false;
    }
    field = value;
    return true;
}

}  // namespace sdof_frf
