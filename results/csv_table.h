#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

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
// The most columns a table has: one run writes the functions it was asked for.
inline constexpr int csv_column_count = 1 + csv_values_per_function * transfer_function_count;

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

}  // namespace sdof_frf
