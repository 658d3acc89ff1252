#pragma once

#include <string_view>

namespace sdof_frf {

// How a text line ends on this platform ("\n", or "\r\n" on Windows): the line end of the
// commands other than sdof_frf, whose every line ends in CR LF everywhere.
std::string_view native_line_end();

}  // namespace sdof_frf
