#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stream/error_report.h"
#include "stream/line_reader.h"

namespace sdof_frf {

// How a table's fields are separated and its decimals written.
//
// Strict (sdof_frf_run's own tables and lists of frequencies): a row a line; a UTF-8
// byte-order mark is skipped; a first line none of whose fields reads as a number is the
// header; blank lines and lines that start with "#" are skipped. A table
// whose header holds commas is comma-separated; any other table is separated by blanks and
// tabs, so that a decimal comma ("1,5") is never taken for two numbers: it is no number.
//
// Found (measurements as spreadsheets and analysers write them): a UTF-8 byte-order mark is
// skipped, and the separator found from the lines themselves — a comma, a semicolon, a tab or
// blanks, whichever keeps the longest run of data lines in the first 256 KiB at one count of
// fields (at least `least_fields`), all numbers — with decimal commas wherever the separator
// is no comma; the line before the first data line is the header when it has as many fields, and
// lines of text before it are passed over; fields may stand in double quotes. `delimiter` and
// `decimal_comma` impose what they name.
struct table_dialect {
    bool found = false;
    std::optional<char> delimiter;  // ',', ';', '\t', or ' ' for blanks
    std::optional<bool> decimal_comma;
    std::size_t least_fields = 1;
};

struct number_table {
    line_reader lines;
    std::vector<std::string> header;       // the header's names, empty when the table has none
    std::string header_line;               // the header as it stands (strict tables)
    char delimiter = ' ';                  // ' ': blanks and tabs
    bool decimal_comma = false;
    std::vector<std::string_view> fields;  // of the current row, valid until the next
    std::size_t line_number = 0;           // of the current row
    bool row_waiting = false;              // the first row, read while looking for a header
    std::size_t lines_passed_over = 0;     // lines of text before the header
    std::string converted;                 // the current row with its decimal commas as points
};

// Opens the table ("-": standard input) and reads up to its first row. False, after a message
// naming the file, when it cannot be read.
bool open_number_table(const std::string& path, number_table& table, const error_channel& errors);

// The same on a reader already open (at its first byte), with the dialect asked for. False,
// after a message naming the file, what was seen and the option that fixes it.
bool begin_number_table(number_table& table, const table_dialect& dialect, const error_channel& errors);

enum class table_row { row, end, problem };

// The next row's fields into table.fields; `problem` after a message when the file cannot be
// read on.
table_row next_table_row(number_table& table, const error_channel& errors);

void close_number_table(number_table& table);

enum class field_reading {
    number,
    out_of_range,  // a decimal number beyond the range of a double
    not_a_number,
};

// A field as a number: a decimal number read whole, or nan, inf, +inf or -inf (in any letter
// case) for values that are not finite, as numpy, pandas and sdof_frf_run write them.
field_reading read_table_number(std::string_view field, double& value);

// "<path>, line <n>: " for a message about the current row.
std::string table_place(const number_table& table);

}  // namespace sdof_frf
