#pragma once

#include <cstddef>

namespace sdof_frf {

// Longest text of one conversion: sign, precision digits, point, exponent, field padding.
inline constexpr int largest_precision = 40;
inline constexpr int largest_field_width = 64;
inline constexpr std::size_t number_text_capacity = 128;

}  // namespace sdof_frf
