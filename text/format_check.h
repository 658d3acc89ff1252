#pragma once

#include <cstddef>

namespace sdof_frf {

// What a conversion of a format text takes: a number ("%e", "%g") or a text ("%s").
enum class conversion_value { number, text };

// Never defined and not constexpr: a check that calls it stops the build there, and the
// compiler's message names it.
void format_text_holds_an_unknown_conversion();
void format_text_conversion_does_not_take_its_value();
void format_text_has_more_conversions_than_values();
void format_text_has_fewer_conversions_than_values();

// Checks a format text when the program is built: every conversion is one of the program's
// own ("%", optional field width, optional "." and precision, then e, g or s) and takes the
// value in its place, and there are as many conversions as values.
consteval void check_format(const char* format, const conversion_value* values, std::size_t value_count)
{
    std::size_t next = 0;
    for (const char* position = format; *position; ++position) {
        if (*position != '%') continue;
        ++position;
        while (*position >= '0' && *position <= '9') ++position;
        if (*position == '.') {
            ++position;
            while (*position >= '0' && *position <= '9') ++position;
        }
        conversion_value takes;
        if (*position == 'e' || *position == 'g') {
            takes = conversion_value::number;
        } else if (*position == 's') {
            takes = conversion_value::text;
        } else {
            format_text_holds_an_unknown_conversion();
            return;
        }
        if (next == value_count) format_text_has_more_conversions_than_values();
        if (values[next++] != takes) format_text_conversion_does_not_take_its_value();
    }
    if (next != value_count) format_text_has_fewer_conversions_than_values();
}

}  // namespace sdof_frf
