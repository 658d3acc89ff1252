#pragma once

#include <string>
#include <string_view>

namespace sdof_frf {

// Bytes from files and the command line as they may be shown on a terminal: printable ASCII
// and valid UTF-8 characters as they are (a folder named Müller stays Müller, so the printed
// path can be used again, a Windows path with its backslashes too), a backslash before an x
// doubled (it starts no escape), and every other byte as \xNN: control
// characters (C0, DEL and the C1 controls U+0080 to U+009F), NUL and bytes that are not valid
// UTF-8, so that nothing in a message can move the cursor or retitle the window.
std::string shown_safely(std::string_view bytes);

// The same for a picture's labels and titles, where no text is read back as a message: every
// byte of valid UTF-8 as it is, a backslash too; the rest as \xNN.
std::string shown_as_text(std::string_view bytes);

}  // namespace sdof_frf
