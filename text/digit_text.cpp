/*
 * Turns a decimal digit text into e-style output. round_digit_text cuts and rounds the digits,
 * write_point_form lays out "d.ddd", and write_exponent appends the exponent. The exponent grows
 * by one when rounding carries into a new first digit.
 */
#include "text/digit_text.h"

#include <cstring>

#include "text/exponent_text.h"
#include "text/number_text_limits.h"

namespace sdof_frf {

bool round_digit_text(const decimal_digits& number, int n, char* rounded)
{
    int taken = number.length < n ? number.length : n;
    std::memcpy(rounded, number.digits, taken);
    std::memset(rounded + taken, '0', n - taken);
    // Nothing is rounded when no digit follows the nth. Otherwise a following digit of '5' or more
    // rounds up: "1996" cut to 3 gives "199", which carries to "200".
    if (number.length <= n || number.digits[n] < '5') return false;
    for (int i = n - 1; i >= 0; --i) {
        if (rounded[i] != '9') {
            ++rounded[i];
            return false;
        }
        rounded[i] = '0';
    }
    // Every digit was '9': "999" becomes "1000", n + 1 characters, and the caller moves the point
    // one place right.
    rounded[0] = '1';
    rounded[n] = '0';
    return true;
}

char* write_point_form(const char* rounded, int precision, char* out)
{
    *out++ = rounded[0];
    *out++ = '.';
    std::memcpy(out, rounded + 1, precision);
    return out + precision;
}

std::size_t e_style_from_digit_text(double value, int precision, char* text)
{
    if (precision > largest_precision) precision = largest_precision;
    decimal_digits number = decimal_digits_of(value);
    char* out = text;
    if (number.is_negative) *out++ = '-';
    char rounded[largest_precision + 2];
    // Precision + 1 digits are kept, one before the point and `precision` after it.
    int point_position = number.point_position + (round_digit_text(number, precision + 1, rounded) ? 1 : 0);
    out = write_point_form(rounded, precision, out);
    // A zero gets exponent 0 instead of one derived from its point position.
    bool is_zero = number.length == 1 && number.digits[0] == '0';
    out = write_exponent(is_zero ? 0 : point_position - 1, out);
    return out - text;
}

}  // namespace sdof_frf
