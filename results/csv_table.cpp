/*
 * Writes the CSV table's header and rows and formats single fields of a summary table. Both the
 * header and put_function_values walk all_transfer_functions and skip the functions outside the
 * set. Header names and row values therefore line up only while both are given the same set. The
 * layout form adds an optional unit column and the response columns.
 */
#include "results/csv_table.h"

namespace sdof_frf {

std::string csv_header(const function_set& functions)
{
    std::string header = "frequency_hz";
    for (transfer_function function : all_transfer_functions) {
        if (!functions.contains(function)) continue;
        // Four columns per function, named from its catalogue name and a suffix, such as
        // compliance_real.
        for (const char* part : {"_real", "_imag", "_magnitude", "_phase_deg"})
            header.append(",").append(entry_of(function).name).append(part);
    }
    return header;
}

std::string csv_text_field(std::string_view text)
{
    // A text with no comma, quote or line end is returned unquoted.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // Each quote is doubled, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csv_number_field(double value)
{
    // A value that is not finite gives an empty field.
    if (!std::isfinite(value)) return {};
    char text[longest_csv_value];
    return std::string(text, compose_csv_value(value, text));
}

std::string csv_header(const csv_layout& layout)
{
    std::string header = csv_header(layout.functions);
    // The unit column goes straight after "frequency_hz", for example "frequency_hz,speed_rpm,…".
    if (!layout.unit_column.empty()) header.insert(std::string_view("frequency_hz").size(), "," + layout.unit_column);
    for (const std::string& response : layout.responses)
        for (const char* part : {"_amplitude", "_phase_deg"}) header.append(",").append(response).append(part);
    return header;
}

namespace {

double* put_function_values(double* next, const point_values& values, const function_set& functions)
{
    for (transfer_function function : all_transfer_functions) {
        if (!functions.contains(function)) continue;
        const transfer_value& value = values[index_of(function)];
        *next++ = value.real;
        *next++ = value.imag;
        *next++ = value.magnitude;
        *next++ = value.phase;
    }
    return next;
}

}  // namespace

void write_csv_row(text_stream& table, double frequency, const point_values& values, const function_set& functions)
{
    // The array is sized for csv_column_count, the most columns any layout can give.
    double row[csv_column_count];
    double* next = row;
    *next++ = frequency;
    next = put_function_values(next, values, functions);
    // Only the values actually written are counted, so the row has no empty trailing fields.
    const int columns = static_cast<int>(next - row);
    stream_put_line<longest_csv_row>(table, [&row, columns](char* out) { return compose_csv_row(row, columns, out); });
}

void write_csv_row(text_stream& table, const csv_layout& layout, double frequency, double frequency_in_unit,
                   const point_values& values, std::span<const double> response_pairs)
{
    double row[csv_column_count];
    double* next = row;
    *next++ = frequency;
    if (!layout.unit_column.empty()) *next++ = frequency_in_unit;
    next = put_function_values(next, values, layout.functions);
    // first() takes two values per response, so response_pairs must hold at least that many.
    for (double value : response_pairs.first(csv_values_per_response * layout.responses.size())) *next++ = value;
    const int columns = static_cast<int>(next - row);
    stream_put_line<longest_csv_row>(table, [&row, columns](char* out) { return compose_csv_row(row, columns, out); });
}

}  // namespace sdof_frf
