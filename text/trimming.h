#pragma once

#include <string_view>

namespace sdof_frf {

// A field or line without the blanks and tabs around it.
inline std::string_view trimmed_of_blanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace sdof_frf
