#pragma once

#include "model/answer_source.h"
#include "model/system_parameters.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// Asks for the model on `output`, reads the answers from `answers`, derives the third model
// quantity and the other damping form, ends with the input summary and returns the model.
system_parameters run_parameter_dialogue(answer_source& answers, text_stream& output);

}  // namespace sdof_frf
