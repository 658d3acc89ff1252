/*
 * Writes one grid point's result lines: for each chosen transfer function, its complex line and
 * then its magnitude-phase line, all starting with the same lead.
 */
#include "results/result_record.h"

namespace sdof_frf {

void write_result_record(output_file_table& table, output_slot slot, const result_line_lead& lead, double second,
                         double third)
{
    // The template argument is the room the line needs without its line end; the lambda composes
    // into it and returns the length.
    stream_put_line<longest_result_line>(output_file(table, slot).stream, [&](char* out) {
        return compose_result_line(lead, second, third, out);
    });
}

void write_result_lines(output_file_table& files, const result_line_lead& lead, const point_values& values)
{
    for (transfer_function function : all_transfer_functions) {
        if (!files.functions.contains(function)) continue;
        const transfer_value& value = values[index_of(function)];
        // Function f's complex slot is 2f+1 and its magnitude-phase slot is 2f+2; mobility (3)
        // writes slot 7, then slot 8.
        write_result_record(files, slot_of(function, result_form::complex), lead, value.real, value.imag);
        write_result_record(files, slot_of(function, result_form::magnitude_phase), lead, value.magnitude,
                            value.phase);
    }
}

}  // namespace sdof_frf
