#pragma once

#include "results/output_file_table.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// Prints the fourteen names of the table in slot order, a function's pair to a group, and
// the legend.
void list_output_files(const output_file_table& table, text_stream& output);

}  // namespace sdof_frf
