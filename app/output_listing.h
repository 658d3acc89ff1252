#pragma once

#include "stream/text_stream.h"

namespace sdof_frf {

// Prints the fourteen names in slot order, a function's pair to a group, and the legend.
void list_output_files(text_stream& output);

}  // namespace sdof_frf
