#pragma once

#include "results/output_file_table.h"
#include "results/point_values.h"
#include "results/result_line.h"

namespace sdof_frf {

// Appends one result line to the slot's file: the lead (blank, the grid frequency, blank),
// then the two values. The bytes are those that print_formatted writes for result_line_format.
void write_result_record(output_file_table& table, output_slot slot, const result_line_lead& lead, double second,
                         double third);

// One point's line to each of the result files, in slot order, each after the point's lead.
void write_result_lines(output_file_table& files, const result_line_lead& lead, const point_values& values);

}  // namespace sdof_frf
