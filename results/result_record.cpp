#include "results/result_record.h"

namespace sdof_frf {

void write_result_record(output_file_table& table, output_slot slot, const result_line_lead& lead, double second,
                         double third)
{
    stream_put_line<longest_result_line>(output_file(table, slot).stream, [&](char* out) {
        return compose_result_line(lead, second, third, out);
    });
}

}  // namespace sdof_frf
