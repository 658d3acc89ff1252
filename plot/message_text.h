#pragma once

#include <string>
#include <string_view>

namespace sdof_frf {

// Bytes from files and the command line as they may be shown on a terminal: printable ASCII
// as it is, a backslash doubled, every other byte (control characters, NUL, bytes beyond
// ASCII) as \xNN, so that nothing in a message can move the cursor or retitle the window.
std::string shown_safely(std::string_view bytes);

}  // namespace sdof_frf
