/*
 * Reads a user's frequency grid from the first column of a number table, one value a line, and
 * checks each value as it comes: a decimal number, not below 0, above the one before, and within
 * largest_frequency_list. The first failing line is reported with its place and stops the read. A
 * header line is reported as a note and not taken as a frequency. The second overload opens the
 * table from a path, reads it with the first and closes it.
 */
#include "formats/frequency_list.h"

#include <charconv>
#include <cmath>

#include "stream/message_text.h"
#include "text/decimal_number.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {


}  // namespace

bool read_frequency_list(number_table& table, std::vector<double>& frequencies, const error_channel& errors)
{
    // On a false return the list holds the values accepted before the line that failed.
    frequencies.clear();
    // A first line taken for a header is no frequency: said, so that a typo is never lost.
    if (!table.header_line.empty())
        report_error(errors, {"note: ", shown_safely(table.lines.path), ", line ", std::to_string(table.lines.lines_read),
                              ": \"", shown_safely(table.header_line.substr(0, 60)),
                              "\" holds no number: read as a header, not as a frequency"});
    for (;;) {
        const table_row row = next_table_row(table, errors);
        if (row == table_row::problem) return false;
        if (row == table_row::end) break;
        const std::string_view field = table.fields.front();
        double frequency = 0.0;
        const decimal_reading reading = read_decimal_number(field, frequency);
        if (reading != decimal_reading::number) {
            report_error(errors, {table_place(table), "\"", shown_safely(field), "\" is ",
                                  reading == decimal_reading::out_of_range ? "beyond the range of a double"
                                                                           : "not a decimal number",
                                  field.find(',') != std::string_view::npos
                                      ? " (a table separated by commas needs a header line; a decimal comma is no point)"
                                      : ""});
            return false;
        }
        // Written as a negated comparison so that a NaN would fail here too.
        if (!(frequency >= 0.0)) {
            report_error(errors, {table_place(table), "the frequency ", shown_safely(field), " is below 0"});
            return false;
        }
        // The list must rise strictly: 10 after 10 is rejected just as 9 after 10 is.
        if (!frequencies.empty() && !(frequency > frequencies.back())) {
            report_error(errors, {table_place(table), "the frequency ", shown_safely(field),
                                  " is not above the one before it (", shortest_text(frequencies.back()), ")"});
            return false;
        }
        // Checked before the push, so exactly 2²⁷ values are accepted and the next one fails.
        if (frequencies.size() == largest_frequency_list) {
            report_error(errors, {table_place(table), "more than ", std::to_string(largest_frequency_list),
                                  " frequencies: a list holds at most that many"});
            return false;
        }
        frequencies.push_back(frequency + 0.0);  // -0 is 0
    }
    if (frequencies.empty()) {
        report_error(errors, {shown_safely(table.lines.path), ": holds no frequency"});
        return false;
    }
    return true;
}

// A table that cannot be opened returns false at once; an opened one is closed whatever the read
// gives.
bool read_frequency_list(const std::string& path, std::vector<double>& frequencies, const error_channel& errors)
{
    number_table table;
    if (!open_number_table(path, table, errors)) return false;
    const bool read = read_frequency_list(table, frequencies, errors);
    close_number_table(table);
    return read;
}

}  // namespace sdof_frf
