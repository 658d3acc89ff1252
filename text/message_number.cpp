#include "text/message_number.h"

#include <charconv>

namespace sdof_frf {

std::string shortest_text(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string text_with_digits(double value, int digits)
{
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr);
}

}  // namespace sdof_frf
