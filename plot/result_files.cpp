/*
 * Reads a folder's result files into three columns each and checks that they come from one run.
 * Each line must hold three numbers in one fixed exponent spelling, or one of the special
 * spellings for infinity and NaN. read_result_set reads the files in order and stops at the first
 * problem, with a message naming the file and line. It then requires every file's line count and
 * first column, the frequency, to match the first file's.
 */
#include "plot/result_files.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace sdof_frf {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "d.dddddde±ddd": one digit, the point, six digits, the exponent with three digits.
bool is_e_style(std::string_view body)
{
    // For example "1.234567e+003" passes: it has 13 characters, a point at index 1, 'e' at 8 and a
    // sign at 9, with digits everywhere else.
    if (body.size() != 13 || body[1] != '.' || body[8] != 'e' || (body[9] != '+' && body[9] != '-')) return false;
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 12u})
        if (!is_digit(body[i])) return false;
    return true;
}

}  // namespace

bool parse_result_value(std::string_view text, double& value)
{
    // The sign is split off so the shape check sees only the unsigned body. Only '-' is allowed,
    // so "+1.000000e+000" fails. from_chars still parses the whole text, sign included.
    bool negative = !text.empty() && text[0] == '-';
    std::string_view body = negative ? text.substr(1) : text;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (body == "1.#INF00e+000") {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (body == "1.#IND00e+000" || body == "1.#QNAN0e+000" || body == "1.#SNAN0e+000") {
        value = nan;
        return true;
    }
    if (!is_e_style(body)) return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A parse that stops short of the end is rejected, so nothing may trail the number.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parse_result_line(std::string_view line, double values[3])
{
    // A line looks like " a b c ", one blank on each side and one between fields. Two blanks in a
    // row make an empty field, which then fails to parse.
    if (line.size() < 2 || line.front() != ' ' || line.back() != ' ') return false;
    std::string_view rest = line.substr(1, line.size() - 2);
    for (int i = 0; i < 3; ++i) {
        std::size_t blank = rest.find(' ');
        // The first two fields must be followed by a blank and the third must not, so a line holds
        // exactly three values.
        if ((i < 2) != (blank != std::string_view::npos)) return false;
        if (!parse_result_value(rest.substr(0, blank), values[i])) return false;
        rest = i < 2 ? rest.substr(blank + 1) : std::string_view();
    }
    return true;
}

static bool read_result_file(const std::string& path, result_columns& columns, std::string& problem)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        // Dropping a trailing carriage return lets files with CRLF line endings parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        double values[3];
        if (!parse_result_line(line, values)) {
            // At most 60 characters of the bad line are quoted.
            problem = path + ", line " + std::to_string(number) + ": not a result line: \"" + line.substr(0, 60) + "\"";
            return false;
        }
        columns.first.push_back(values[0]);
        columns.second.push_back(values[1]);
        columns.third.push_back(values[2]);
    }
    if (columns.first.empty()) {
        problem = path + ": holds no result line";
        return false;
    }
    return true;
}

// NaN never equals itself, so two NaN frequencies are counted as the same.
static bool same_frequency(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool read_result_set(const std::string& folder, result_set& results, std::string& problem)
{
    for (int i = 0; i < result_file_count; ++i)
        if (!read_result_file(folder + "/" + result_file_name(i + 1), results.slot[i], problem)) return false;
    // The first file sets the line count that every other file must match.
    results.line_count = results.slot[0].first.size();
    for (int i = 1; i < result_file_count; ++i) {
        const std::vector<double>& frequencies = results.slot[i].first;
        std::string path = folder + "/" + result_file_name(i + 1);
        if (frequencies.size() != results.line_count) {
            problem = path + " has " + std::to_string(frequencies.size()) + " lines, " + result_file_name(1) +
                      " has " + std::to_string(results.line_count) + ": the files are not from one run";
            return false;
        }
        for (std::size_t line = 0; line < results.line_count; ++line) {
            if (!same_frequency(frequencies[line], results.slot[0].first[line])) {
                problem = path + ", line " + std::to_string(line + 1) + ": its frequency differs from " +
                          result_file_name(1) + ": the files are not from one run";
                return false;
            }
        }
    }
    return true;
}

}  // namespace sdof_frf
