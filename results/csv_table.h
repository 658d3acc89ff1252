#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/function_catalogue.h"
#include "results/point_values.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// The table of a run as comma-separated values, for numpy, pandas, spreadsheets and R: one
// header line, then a row per grid point with the frequency and, for each transfer function in
// catalogue order, its real part, imaginary part, magnitude and phase in degrees. Every value
// is the shortest text that reads back as the same double, the sign of a zero included;
// infinities and NaNs are inf, -inf and nan, which all of those read. Lines end in "\n" on
// every platform.
inline constexpr int csv_values_per_function = 4;
// A response to a stated excitation has two columns: NAME_amplitude and NAME_phase_deg.
inline constexpr int csv_values_per_response = 2;
inline constexpr int most_csv_responses = 4;
// The most columns a table has: the frequency in Hz and in a unit of the user's, the functions
// the run was asked for, the responses.
inline constexpr int csv_column_count =
    2 + csv_values_per_function * transfer_function_count + csv_values_per_response * most_csv_responses;

// The name of the column of the frequency in a unit other than Hz: speed_rpm, frequency_khz,
// frequency_rad_s; empty for Hz, whose column every table has.
constexpr std::string_view frequency_column_name(frequency_unit unit)
{
    switch (unit) {
    case frequency_unit::khz: return "frequency_khz";
    case frequency_unit::rad_s: return "frequency_rad_s";
    case frequency_unit::rpm: return "speed_rpm";
    case frequency_unit::hz: break;
    }
    return "";
}

// What a table holds beside the frequency in Hz: the frequency in a second unit (its column's
// name, "speed_rpm"; empty for none), the functions, and the responses' column groups by name.
struct csv_layout {
    function_set functions = force_functions;
    std::string unit_column;
    std::vector<std::string> responses;  // at most most_csv_responses
};

// The columns of a table of these functions.
constexpr int csv_columns_of(const function_set& functions)
{
    int columns = 1;
    for (bool has : functions.has) columns += has ? csv_values_per_function : 0;
    return columns;
}

// "frequency_hz,nd_compliance_real,nd_compliance_imag,nd_compliance_magnitude,
// nd_compliance_phase_deg,compliance_real,…,apparent_mass_phase_deg" for the seven, without its
// line end.
std::string csv_header(const function_set& functions = force_functions);
// The same with a second frequency column after frequency_hz and the responses' columns last.
std::string csv_header(const csv_layout& layout);

// The longest text of one value: "-2.2250738585072014e-308".
inline constexpr std::size_t longest_csv_value = 24;
// Characters of the longest row before its line end.
inline constexpr std::size_t longest_csv_row = csv_column_count * (longest_csv_value + 1) - 1;

// The shortest text that reads back as `value`; returns its length.
inline std::size_t compose_csv_value(double value, char* out)
{
    if (std::isnan(value)) {
        std::memcpy(out, "nan", 3);  // whatever its sign and payload
        return 3;
    }
    if (std::isinf(value)) {
        if (value < 0) {
            std::memcpy(out, "-inf", 4);
            return 4;
        }
        std::memcpy(out, "inf", 3);
        return 3;
    }
    return static_cast<std::size_t>(std::to_chars(out, out + longest_csv_value, value).ptr - out);
}

// A field of a summary table: a text as it stands, or in quotes where it holds a comma, a quote
// or a line end (a quote doubled); a number as the shortest text that reads back as it, or
// empty where it is not finite (a point that does not exist).
std::string csv_text_field(std::string_view text);
std::string csv_number_field(double value);

// A row of `columns` values, comma-separated, without its line end; returns its length.
inline std::size_t compose_csv_row(const double* values, int columns, char* out)
{
    char* next = out;
    for (int column = 0; column < columns; ++column) {
        if (column > 0) *next++ = ',';
        next += compose_csv_value(values[column], next);
    }
    return static_cast<std::size_t>(next - out);
}

// One point's row: the frequency, then each function's four values in catalogue order.
void write_csv_row(text_stream& table, double frequency, const point_values& values,
                   const function_set& functions = force_functions);
// A row of a table laid out as `layout`: `frequency_in_unit` when it has a unit column, and
// `response_pairs` (each response's amplitude and phase) when it has responses.
void write_csv_row(text_stream& table, const csv_layout& layout, double frequency, double frequency_in_unit,
                   const point_values& values, std::span<const double> response_pairs);

}  // namespace sdof_frf
