#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run_command/run_options.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// A study: one run for each line of a table of systems. The table's first line names its
// columns, each the name of a run's option without its dashes (mass, natural_frequency or
// natural-frequency, …) or `folder`; every later line (blank lines and lines starting with #
// aside) is one system. Each line runs as the command line would with its values added and
// --folder set to the study's folder joined with the line's `folder` (or line_N, N its line
// number); the table's own options (--study, --table, --jobs) and --folder are the study's.
// Runs are independent and run side by side on --jobs threads: a line that fails is reported
// with its number and the others go on.
//
// The summary table, one row per line in the study's order (the runs' characteristic points):
// line, folder, status ("ok" or the run's message), the line's values as given, the derived
// natural_frequency_hz and damping_ratio, then for each function written FUNCTION_peak_hz,
// FUNCTION_peak_value, FUNCTION_half_power_low_hz, FUNCTION_half_power_high_hz,
// FUNCTION_bandwidth_hz, FUNCTION_half_power_q, for transmissibility transmissibility_unity_hz
// and for each frequency of --isolation-at transmissibility_magnitude_at_F,
// transmissibility_isolation_percent_at_F and transmissibility_isolation_db_at_F (F as given,
// with its unit: 1480rpm), for each response RESPONSE_largest and RESPONSE_largest_hz. An empty
// field is a point that does not exist. The table is written whole, in place of what it
// replaces, at the end.

// The columns a study's table may have: the options that describe a system, its grid and its
// excitation, without their dashes, and the run's folder.
bool is_study_column(std::string_view column);

// Runs the study of `options.study`. Exit status: 0 when every line ran, 1 when any failed
// (the summary still written) or the table cannot be read or written, 2 for a table whose
// columns a run does not take.
int run_study(const run_options& options, text_stream& output, const error_channel& errors);

}  // namespace sdof_frf
