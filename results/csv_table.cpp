#include "results/csv_table.h"

namespace sdof_frf {

std::string csv_header(const function_set& functions)
{
    std::string header = "frequency_hz";
    for (transfer_function function : all_transfer_functions) {
        if (!functions.contains(function)) continue;
        for (const char* part : {"_real", "_imag", "_magnitude", "_phase_deg"})
            header.append(",").append(entry_of(function).name).append(part);
    }
    return header;
}

void write_csv_row(text_stream& table, double frequency, const point_values& values, const function_set& functions)
{
    double row[csv_column_count];
    double* next = row;
    *next++ = frequency;
    for (transfer_function function : all_transfer_functions) {
        if (!functions.contains(function)) continue;
        const transfer_value& value = values[index_of(function)];
        *next++ = value.real;
        *next++ = value.imag;
        *next++ = value.magnitude;
        *next++ = value.phase;
    }
    const int columns = static_cast<int>(next - row);
    stream_put_line<longest_csv_row>(table, [&row, columns](char* out) { return compose_csv_row(row, columns, out); });
}

}  // namespace sdof_frf
