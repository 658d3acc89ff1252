#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/e_style_6.h"

namespace sdof_frf {

// A result line: blank, value, blank, value, blank, value, blank, line end. Each value is the
// e-style text at precision 6, "d.dddddde±ddd", 13 characters or 14 with a minus sign, so its
// field of 12 never adds a blank; infinities and NaNs have texts of the same lengths.
inline constexpr char result_line_format[] = " %12.6e %12.6e %12.6e \n";
inline constexpr std::size_t result_value_length = 13;
inline constexpr std::size_t longest_result_value = result_value_length + 1;
// Characters of the longest line before its line end.
inline constexpr std::size_t longest_result_line = 4 + 3 * longest_result_value;

// The start of a line up to its second value: a blank, the first value and a blank. All
// fourteen lines of a grid point start with its frequency, so the sweep renders it once.
struct result_line_lead {
    char text[longest_result_value + 2];
    std::size_t length;
};
inline result_line_lead make_result_line_lead(double first)
{
    result_line_lead lead;
    lead.text[0] = ' ';
    std::size_t length = 1 + e_style_6_text(first, lead.text + 1);
    lead.text[length++] = ' ';
    lead.length = length;
    return lead;
}

// The line without its line end into `out` (room for longest_result_line); returns its length.
// Inline: the sweep composes fourteen of them at every grid point.
inline std::size_t compose_result_line(const result_line_lead& lead, double second, double third, char* out)
{
    char* next = out;
    std::memcpy(next, lead.text, sizeof lead.text);  // a fixed-size copy; the excess is overwritten
    next += lead.length;
    next += e_style_6_text(second, next);
    *next++ = ' ';
    next += e_style_6_text(third, next);
    *next++ = ' ';
    return static_cast<std::size_t>(next - out);
}

// The length of the lead of a line that starts like a result line: blank, first value, blank.
std::size_t result_line_lead_length(std::string_view line);

// One value of a result line, exactly as sdof_frf writes it. Any other text, and any that the
// program could not have written (a leading zero, a negative zero, a value beyond the double
// range or one that would be written otherwise), is refused. The value has the bit pattern
// that gives back the same text: the default NaN for "-1.#IND00e+000", a quiet or signalling
// NaN of the sign for the others.
bool parse_result_value(std::string_view text, double& value);

// One line without its line end.
bool parse_result_line(std::string_view line, double values[3]);

// `count` values, each followed by one blank, and nothing else: the end of a line after its
// lead.
bool parse_result_values(std::string_view text, double* values, int count);

}  // namespace sdof_frf
