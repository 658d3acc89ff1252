#pragma once
// A reference for the number renderer that is slow but plainly right: the exact decimal
// expansion of a double from big-integer arithmetic, then the digit and text rules applied to
// strings, one character at a time. For finite nonzero values.
#include <string>

namespace sdof_frf_test {

struct reference_digits {
    bool negative;
    int point_position;
    std::string digits;
    char eighteenth;      // the digit that rounds the 17th
    bool nines_8_to_17;   // digits 8 to 17 all 9: rounding carries through them
};

// The digits of x (finite, nonzero) as the renderer's rules define them.
reference_digits reference_decimal_digits(double x);

// The e-style text at precision 6 and the g-style text at precision 4, without field.
std::string reference_e_style(const reference_digits& d);
std::string reference_g_style(const reference_digits& d);

}  // namespace sdof_frf_test
