#pragma once

#include "fit/fit_options.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// sdof_frf_fit's run: the outputs checked and prepared, the input read, the mode fitted, then
// every output written under a temporary name and put in its place, and the report on `output`
// (unless quiet or the JSON goes there). A failed fit leaves no output file. Returns the exit
// status.
int run_fit_command(const fit_options& options, text_stream& output, const error_channel& errors);

}  // namespace sdof_frf
