#pragma once

#include "run_command/run_options.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// sdof_frf_run's run: the summary on `output` (unless quiet or the table goes there), the
// grid checked, the folder made, every file opened and locked before any is emptied, then the
// sweep into the fourteen result files and the CSV table, each written out and closed. Returns
// the exit status: 0 when every file was written, 1 otherwise (each failure reported; a run
// that stops before its sweep leaves no file or folder of its own behind).
int run_with_options(const run_options& options, text_stream& output, const error_channel& errors);

}  // namespace sdof_frf
