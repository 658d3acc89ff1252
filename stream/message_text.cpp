#include "stream/message_text.h"

namespace sdof_frf {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the valid UTF-8 character that starts `bytes`, beyond ASCII and not a C1
// control; 0 when there is none. Overlong forms, surrogates and code points beyond U+10FFFF
// are not valid.
std::size_t utf8_character_length(std::string_view bytes)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!is_continuation(static_cast<unsigned char>(bytes[i]))) return 0;
    const unsigned char second = static_cast<unsigned char>(bytes[1]);
    if (lead == 0xc2 && second < 0xa0) return 0;                 // U+0080 to U+009F: C1 controls
    if (lead == 0xe0 && second < 0xa0) return 0;                 // overlong
    if (lead == 0xed && second >= 0xa0) return 0;                // surrogates
    if (lead == 0xf0 && second < 0x90) return 0;                 // overlong
    if (lead == 0xf4 && second >= 0x90) return 0;                // beyond U+10FFFF
    return length;
}

}  // namespace

namespace {

std::string shown(std::string_view bytes, bool backslash_doubled)
{
    constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        unsigned char byte = static_cast<unsigned char>(bytes[0]);
        std::size_t taken = 1;
        if (byte == '\\' && backslash_doubled && bytes.size() > 1 && bytes[1] == 'x') {
            text += "\\\\";  // where it could be read as the start of an escape
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += bytes[0];
        } else if (std::size_t length = byte >= 0x80 ? utf8_character_length(bytes) : 0) {
            text.append(bytes.substr(0, length));
            taken = length;
        } else {
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        }
        bytes.remove_prefix(taken);
    }
    return text;
}

}  // namespace

std::string shown_safely(std::string_view bytes) { return shown(bytes, true); }

std::string shown_as_text(std::string_view bytes) { return shown(bytes, false); }

}  // namespace sdof_frf
