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

// A field without the double quotes round it.
std::string_view unquoted(std::string_view field)
{
    field = trimmed_of_blanks(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
    return field;
}

// A line's fields: at each `delimiter` outside double quotes, or (' ') at every run of blanks
// and tabs.
void split(std::string_view line, char delimiter, std::vector<std::string_view>& fields)
{
    fields.clear();
    if (delimiter != ' ') {
        std::size_t start = 0;
        bool quoted = false;
        for (std::size_t at = 0; at <= line.size(); ++at) {
            if (at < line.size() && line[at] == '"') quoted = !quoted;
            if (at == line.size() || (line[at] == delimiter && !quoted)) {
                fields.push_back(unquoted(line.substr(start, at - start)));
                start = at + 1;
            }
        }
        return;
    }
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !is_blank(line[at])) ++at;
        if (at > start) fields.push_back(unquoted(line.substr(start, at - start)));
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

namespace {

bool all_numbers(const std::vector<std::string_view>& fields)
{
    for (std::string_view field : fields) {
        double ignored;
        if (read_table_number(field, ignored) == field_reading::not_a_number) return false;
    }
    return true;
}

bool any_number(const std::vector<std::string_view>& fields)
{
    for (std::string_view field : fields) {
        double ignored;
        if (read_table_number(field, ignored) != field_reading::not_a_number) return true;
    }
    return false;
}

// The fields of `line` as `delimiter` and the decimal mark give them, into `scratch` and
// `fields`.
void split_row(std::string_view line, char delimiter, bool decimal_comma, std::string& scratch,
               std::vector<std::string_view>& fields)
{
    if (decimal_comma && line.find(',') != std::string_view::npos) {
        scratch.assign(line);
        for (char& c : scratch)
            if (c == ',') c = '.';
        line = scratch;
    }
    split(line, delimiter, fields);
}

// The strict reading: a header that holds commas makes the table comma-separated.
bool begin_strict(number_table& table, const error_channel& errors)
{
    if (peek_bytes(table.lines, 3) == "\xEF\xBB\xBF") next_bytes(table.lines, 3);
    std::string_view line;
    const table_row first = next_content_line(table, line, errors);
    if (first == table_row::problem) return false;
    if (first == table_row::end) return true;
    std::vector<std::string_view> fields;
    split(line, line.find(',') != std::string_view::npos ? ',' : ' ', fields);
    // A header only where none of its fields reads as a number: "10 Hz" or "1,5" are data (and
    // say what is wrong with them), "frequency" is a header.
    if (any_number(fields)) {
        table.delimiter = ' ';
        split(line, ' ', table.fields);
        table.row_waiting = true;
        return true;
    }
    table.delimiter = line.find(',') != std::string_view::npos ? ',' : ' ';
    for (std::string_view name : fields) table.header.emplace_back(name);
    table.header_line = std::string(line);
    return true;
}

// A line of the look-ahead window: its place among the file's lines (0-based) and its content.
struct window_line {
    std::size_t index;
    std::string_view text;
};

// Where a separator puts the table's rows: the first data line (a place in `lines`), its field
// count, and how many data lines in a row keep that count with numbers alone.
struct dialect_fit {
    bool started = false;
    std::size_t first_data = 0;
    std::size_t fields = 0;
    std::size_t consistent = 0;
};

dialect_fit fit_of_separator(const std::vector<window_line>& lines, char delimiter, bool decimal_comma,
                             std::size_t least_fields)
{
    dialect_fit fit;
    std::string scratch;
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        split_row(lines[i].text, delimiter, decimal_comma, scratch, fields);
        const bool numbers = fields.size() >= least_fields && all_numbers(fields);
        if (!fit.started) {
            if (!numbers) continue;
            fit.started = true;
            fit.first_data = i;
            fit.fields = fields.size();
            fit.consistent = 1;
            continue;
        }
        if (!numbers || fields.size() != fit.fields) break;
        ++fit.consistent;
    }
    return fit;
}

const char* separator_name(char delimiter)
{
    switch (delimiter) {
    case ',': return "commas";
    case ';': return "semicolons";
    case '\t': return "tabs";
    default: return "blanks";
    }
}

// The found reading: the separator and decimal mark from the first 256 KiB.
bool begin_found(number_table& table, const table_dialect& dialect, const error_channel& errors)
{
    line_reader& reader = table.lines;
    if (peek_bytes(reader, 3) == "\xEF\xBB\xBF") next_bytes(reader, 3);
    const std::string_view window = peek_bytes(reader, line_reader_block);
    const bool whole = window.size() < line_reader_block;
    std::vector<window_line> lines;
    std::size_t index = 0, start = 0;
    while (start < window.size()) {
        std::size_t end = window.find('\n', start);
        if (end == std::string_view::npos) {
            if (!whole) break;  // cut by the window
            end = window.size();
        }
        std::string_view text = window.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        text = trimmed_of_blanks(text);
        if (!text.empty() && !text.starts_with('#')) lines.push_back({index, text});
        ++index;
        start = end + 1;
    }
    if (lines.empty()) return true;  // no row: the caller says so
    if (dialect.decimal_comma.value_or(false) && dialect.delimiter == ',') {
        report_error(errors, {shown_safely(reader.path), ": decimal commas need another separator than the comma"});
        return false;
    }
    // The separator that keeps the longest run of data lines alike, the earliest, the first in
    // the order comma, semicolon, tab, blanks.
    dialect_fit chosen;
    for (char delimiter : {',', ';', '\t', ' '}) {
        if (dialect.delimiter && *dialect.delimiter != delimiter) continue;
        const bool decimal_comma = dialect.decimal_comma.value_or(delimiter != ',');
        const dialect_fit fit = fit_of_separator(lines, delimiter, decimal_comma, dialect.least_fields);
        if (fit.started && (!chosen.started || fit.consistent > chosen.consistent ||
                            (fit.consistent == chosen.consistent && fit.first_data < chosen.first_data))) {
            chosen = fit;
            table.delimiter = delimiter;
            table.decimal_comma = decimal_comma;
        }
    }
    if (!chosen.started) {
        // No line of numbers: a header alone (said by the caller), or text that is no table.
        if (lines.size() == 1) {
            table.delimiter = dialect.delimiter.value_or(lines.front().text.find(',') != std::string_view::npos ? ',' : ' ');
            std::vector<std::string_view> names;
            split(lines.front().text, table.delimiter, names);
            for (std::string_view name : names) table.header.emplace_back(name);
            std::string_view line;
            while (next_line(reader, line) == line_outcome::line) {
            }
            return true;
        }
        const std::string_view seen = lines.front().text.substr(0, 60);
        report_error(errors, {shown_safely(reader.path), ": no line holds ", std::to_string(dialect.least_fields),
                              " or more numbers", dialect.delimiter ? std::string(" separated by ") + separator_name(*dialect.delimiter) : "",
                              " (line ", std::to_string(lines.front().index + 1), " reads \"", shown_safely(seen),
                              "\"); name the separator with --delimiter, and decimal commas with --decimal-comma"});
        return false;
    }
    // The header: the line before the first data line, when it has as many fields.
    std::size_t first_row_line = lines[chosen.first_data].index;
    if (chosen.first_data > 0) {
        std::vector<std::string_view> names;
        split(lines[chosen.first_data - 1].text, table.delimiter, names);
        if (names.size() == chosen.fields) {
            for (std::string_view name : names) table.header.emplace_back(name);
            table.lines_passed_over = chosen.first_data - 1;
        } else {
            table.lines_passed_over = chosen.first_data;
        }
    }
    // On to the first data line.
    std::string_view line;
    for (std::size_t i = 0; i < first_row_line; ++i) next_line(reader, line);
    return true;
}

}  // namespace

bool begin_number_table(number_table& table, const table_dialect& dialect, const error_channel& errors)
{
    table.header.clear();
    table.fields.clear();
    table.row_waiting = false;
    table.lines_passed_over = 0;
    table.decimal_comma = false;
    return dialect.found ? begin_found(table, dialect, errors) : begin_strict(table, errors);
}

bool open_number_table(const std::string& path, number_table& table, const error_channel& errors)
{
    if (!open_line_reader(path, table.lines, errors)) return false;
    return begin_number_table(table, {}, errors);
}

table_row next_table_row(number_table& table, const error_channel& errors)
{
    if (table.row_waiting) {
        table.row_waiting = false;
        return table_row::row;
    }
    std::string_view line;
    const table_row outcome = next_content_line(table, line, errors);
    if (outcome == table_row::row) split_row(line, table.delimiter, table.decimal_comma, table.converted, table.fields);
    return outcome;
}

void close_number_table(number_table& table) { close_line_reader(table.lines); }

std::string table_place(const number_table& table)
{
    return shown_safely(table.lines.path) + ", line " + std::to_string(table.line_number) + ": ";
}

}  // namespace sdof_frf
