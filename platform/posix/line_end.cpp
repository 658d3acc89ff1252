/*
 * On POSIX systems a text line ends in a single line feed.
 */
#include "platform/line_end.h"

namespace sdof_frf {

std::string_view native_line_end() { return "\n"; }

}  // namespace sdof_frf
