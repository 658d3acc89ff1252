#pragma once

#include <string_view>

namespace sdof_frf {

enum class decimal_reading {
    number,
    out_of_range,  // a decimal number beyond the range of a double: its magnitude too large or too small
    not_a_number,  // anything else: a unit, a comma, hexadecimal, inf, nan, an empty text
};

// A plain decimal number, read whole and rounded to the nearest double: an optional sign ("+5"
// as every number reader takes it), digits with an optional point, an optional exponent
// ("1e-3"). Nothing may follow: "1,5", "5Hz", "0x10", "inf" and "nan" are not numbers.
decimal_reading read_decimal_number(std::string_view text, double& value);

}  // namespace sdof_frf
