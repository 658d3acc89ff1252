#include "results/result_record.h"

namespace sdof_frf {

void write_result_record(output_file_table& table, output_slot slot, const result_line_lead& lead, double second,
                         double third)
{
    char line[longest_result_line];
    const std::size_t length = compose_result_line(lead, second, third, line);
    stream_put_line(output_file(table, slot).stream, line, length);
}

}  // namespace sdof_frf
