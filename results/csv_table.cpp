#include "results/csv_table.h"

namespace sdof_frf {

std::string csv_header()
{
    std::string header = "frequency_hz";
    for (const transfer_function_entry& function : transfer_function_entries)
        for (const char* part : {"_real", "_imag", "_magnitude", "_phase_deg"})
            header.append(",").append(function.name).append(part);
    return header;
}

void write_csv_row(text_stream& table, double frequency, const point_values& values)
{
    double row[csv_column_count];
    double* next = row;
    *next++ = frequency;
    for (const transfer_value& value : values) {
        *next++ = value.real;
        *next++ = value.imag;
        *next++ = value.magnitude;
        *next++ = value.phase;
    }
    stream_put_line<longest_csv_row>(table, [&row](char* out) { return compose_csv_row(row, out); });
}

}  // namespace sdof_frf
