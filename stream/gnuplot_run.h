#pragma once

#include <string>
#include <string_view>

#include "stream/error_report.h"

namespace sdof_frf {

// Runs gnuplot on `script` in a UTF-8 C locale, so that it draws the same picture whatever the
// user's locale and never warns about its encoding. Its own output never reaches the user:
// false, after one line of ours (with gnuplot's reason, cleaned), when it cannot be started or
// fails.
bool run_gnuplot(const std::string& script, const error_channel& errors);

// The first line of what gnuplot wrote that says why it failed, without its position
// ("\"-\" line 12: x range is invalid" gives "x range is invalid"), safe to show.
std::string gnuplot_reason(std::string_view output);

}  // namespace sdof_frf
