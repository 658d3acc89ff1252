#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stream/error_report.h"
#include "stream/line_reader.h"

namespace sdof_frf {

// A table of numbers in text, as engineers keep them and as sdof_frf_run writes its CSV: a row
// a line; a first line that is not numbers is the header; blank lines and lines that start
// with "#" are skipped. A table whose header holds commas is comma-separated; any other table
// is separated by blanks and tabs, so that a decimal comma ("1,5") is never taken for two
// numbers: it is no number.
struct number_table {
    line_reader lines;
    std::vector<std::string> header;       // the header's names, empty when the table has none
    bool comma_separated = false;
    std::vector<std::string_view> fields;  // of the current row, valid until the next
    std::size_t line_number = 0;           // of the current row
    bool row_waiting = false;              // the first row, read while looking for a header
};

// Opens the table ("-": standard input) and reads up to its first row. False, after a message
// naming the file, when it cannot be read.
bool open_number_table(const std::string& path, number_table& table, const error_channel& errors);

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
