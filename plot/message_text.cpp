/*
 * Escapes bytes for display: printable ASCII passes through, a backslash is doubled, and every
 * other byte becomes \x with two lowercase hex digits.
 */
#include "plot/message_text.h"

namespace sdof_frf {

std::string shown_safely(std::string_view bytes)
{
    constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(bytes.size());
    for (char c : bytes) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            shown += "\\x";
            // The high nibble comes first, then the low one: byte 27 becomes \x1b.
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

}  // namespace sdof_frf
