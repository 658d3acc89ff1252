#pragma once

#include <cstdint>
#include <string_view>

#include "model/answer_source.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// What the run talks to: where the answers come from, where the console text and the
// messages go, and the folder that receives the result files (empty: the current folder).
struct run_surroundings {
    answer_source& answers;
    text_stream& output;
    error_channel errors;
    std::string_view result_folder;
};

// The whole run, from the banner to the closing key: returns the key's code, -1 without a
// console. The result files are complete and closed when they are listed; standard output is
// written out when it returns.
std::int32_t run_program(const run_surroundings& surroundings);

}  // namespace sdof_frf
