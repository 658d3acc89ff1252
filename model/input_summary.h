#pragma once

#include "model/system_parameters.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// Echoes the entered and derived model quantities.
void print_input_summary(const system_parameters& model, text_stream& output);

}  // namespace sdof_frf
