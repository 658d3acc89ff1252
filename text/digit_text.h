#pragma once

#include <cstddef>

#include "text/decimal_digits.h"

namespace sdof_frf {

// Rounding of a digit text to n characters (n ≥ 1): the first n, padded with '0'; a following
// character with a code not below '5' raises the last one, '9' carrying into its left
// neighbour. Writes n characters, or n + 1 ("1" and n zeros) when the carry runs past the
// first, in which case it returns true.
bool round_digit_text(const decimal_digits& number, int n, char* rounded);

// "d.ddd…" from a rounded text: its first character, the point, the next `precision`.
char* write_point_form(const char* rounded, int precision, char* out);

// The e-style text from the digit text rounded as it stands: the path of zeros, infinities,
// NaNs and of precisions other than 6. Returns the number of characters written.
std::size_t e_style_from_digit_text(double value, int precision, char* text);

}  // namespace sdof_frf
