#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "stream/text_stream.h"
#include "text/format_check.h"

namespace sdof_frf {

// One value for a conversion of a format text: a number for "%e" and "%g", a text for "%s".
struct print_argument {
    double number;
    const char* text;
};

inline print_argument make_print_argument(double number) { return {number, nullptr}; }
inline print_argument make_print_argument(const char* text) { return {0.0, text}; }

template <typename Value>
constexpr conversion_value conversion_value_of()
{
    static_assert(std::is_same_v<Value, double> || std::is_same_v<Value, const char*>,
                  "print_formatted prints doubles and texts");
    return std::is_same_v<Value, double> ? conversion_value::number : conversion_value::text;
}

// A format text whose conversions were checked against the values' kinds when the program was
// built: a mismatch, a missing or surplus value, or a conversion the renderer does not know is
// a compile error (see check_format).
template <typename... Values>
struct format_text {
    const char* text;

    template <std::size_t length>
    consteval format_text(const char (&format)[length]) : text(format)
    {
        const conversion_value takes[] = {conversion_value_of<Values>()..., conversion_value::number};
        check_format(format, takes, sizeof...(Values));
    }
};

// The interpreter behind print_formatted, for formats already checked.
int print_checked_format(text_stream& stream, const char* format, const print_argument* arguments);

// Writes the format text to the stream, each conversion ("%12.6e", "%8.4g", "%s": optional
// width, optional precision, letter) replaced by the text of the next value. Returns the
// number of characters written, or -1 when the stream refused a write (the rest is dropped).
template <typename... Values>
int print_formatted(text_stream& stream, format_text<std::type_identity_t<Values>...> format, Values... values)
{
    const print_argument arguments[] = {make_print_argument(values)..., {0.0, nullptr}};
    return print_checked_format(stream, format.text, arguments);
}

// Writes a text exactly as it stands: the prompts and other texts without a conversion.
int print_text(text_stream& stream, std::string_view text);

}  // namespace sdof_frf
