#include "formats/number_table.h"

#include <cmath>
#include <limits>

#include "stream/message_text.h"
#include "text/decimal_number.h"
#include "text/trimming.h"

namespace sdof_frf {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool lower_case_equal(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

void split(std::string_view line, bool comma_separated, std::vector<std::string_view>& fields)
{
    fields.clear();
    if (comma_separated) {
        for (;;) {
            const std::size_t comma = line.find(',');
            fields.push_back(trimmed_of_blanks(line.substr(0, comma)));
            if (comma == std::string_view::npos) return;
            line.remove_prefix(comma + 1);
        }
    }
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at])) ++at;
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
}

// The next line that holds a row: blank lines and comments skipped.
table_row next_content_line(number_table& table, std::string_view& line, const error_channel& errors)
{
    for (;;) {
        const line_outcome outcome = next_line(table.lines, line);
        if (outcome == line_outcome::end) return table_row::end;
        if (outcome == line_outcome::error) {
            report_unreadable(errors, table.lines);
            return table_row::problem;
        }
        const std::string_view content = trimmed_of_blanks(line);
        if (!content.empty() && !content.starts_with('#')) {
            line = content;
            table.line_number = table.lines.lines_read;
            return table_row::row;
        }
    }
}

}  // namespace

field_reading read_table_number(std::string_view field, double& value)
{
    std::string_view unsigned_field = field;
    const bool negative = field.starts_with('-');
    if (negative || field.starts_with('+')) unsigned_field.remove_prefix(1);
    if (lower_case_equal(unsigned_field, "inf") || lower_case_equal(unsigned_field, "infinity")) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return field_reading::number;
    }
    if (lower_case_equal(unsigned_field, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return field_reading::number;
    }
    switch (read_decimal_number(field, value)) {
    case decimal_reading::number: return field_reading::number;
    case decimal_reading::out_of_range: return field_reading::out_of_range;
    case decimal_reading::not_a_number: break;
    }
    return field_reading::not_a_number;
}

bool open_number_table(const std::string& path, number_table& table, const error_channel& errors)
{
    table.header.clear();
    table.fields.clear();
    table.row_waiting = false;
    if (!open_line_reader(path, table.lines, errors)) return false;
    std::string_view line;
    const table_row first = next_content_line(table, line, errors);
    if (first == table_row::problem) return false;
    if (first == table_row::end) return true;
    // A header that holds commas makes the table comma-separated.
    std::vector<std::string_view> fields;
    split(line, line.find(',') != std::string_view::npos, fields);
    bool all_numbers = true;
    for (std::string_view field : fields) {
        double ignored;
        all_numbers = all_numbers && read_table_number(field, ignored) != field_reading::not_a_number;
    }
    if (all_numbers) {
        table.comma_separated = false;
        split(line, false, table.fields);
        table.row_waiting = true;
        return true;
    }
    table.comma_separated = line.find(',') != std::string_view::npos;
    for (std::string_view name : fields) table.header.emplace_back(name);
    return true;
}

table_row next_table_row(number_table& table, const error_channel& errors)
{
    if (table.row_waiting) {
        table.row_waiting = false;
        return table_row::row;
    }
    std::string_view line;
    const table_row outcome = next_content_line(table, line, errors);
    if (outcome == table_row::row) split(line, table.comma_separated, table.fields);
    return outcome;
}

void close_number_table(number_table& table) { close_line_reader(table.lines); }

std::string table_place(const number_table& table)
{
    return shown_safely(table.lines.path) + ", line " + std::to_string(table.line_number) + ": ";
}

}  // namespace sdof_frf
