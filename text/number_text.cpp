/*
 * Writes printf-style %e and %g texts. E-style at precision 6 takes the inline fast path; other
 * precisions and g-style round the decimal digit text and lay it out. The g form picks scientific
 * or fixed notation from the rounded exponent. It then drops trailing fraction zeros and a bare
 * point, moving any exponent left.
 */
#include "text/number_text.h"

#include <cstring>

#include "text/digit_text.h"
#include "text/e_style_6.h"
#include "text/exponent_text.h"
#include "text/number_text_limits.h"

namespace sdof_frf {

namespace {

std::size_t strip_fraction_zeros(char* text, std::size_t length, std::size_t point, std::size_t end_of_fraction)
{
    std::size_t cut = end_of_fraction;
    while (cut > point + 1 && text[cut - 1] == '0') --cut;
    if (cut == point + 1) --cut;  // the point itself, when no digit follows it
    // Moves the exponent, or nothing when the fraction ends the text, down over the removed zeros.
    std::memmove(text + cut, text + end_of_fraction, length - end_of_fraction);
    return length - (end_of_fraction - cut);
}

}  // namespace

std::size_t e_style_text(double value, int precision, char* text)
{
    if (precision == 6) return e_style_6_text(value, text);
    return e_style_from_digit_text(value, precision, text);
}

std::size_t g_style_text(double value, int precision, char* text)
{
    if (precision > largest_precision) precision = largest_precision;
    // Precision 0 acts as 1.
    if (precision < 1) precision = 1;
    decimal_digits number = decimal_digits_of(value);
    char rounded[largest_precision + 2];
    // The rounded exponent decides the form. 9.9999996 at precision 6 carries to "1000000", so the
    // point position goes from 1 to 2 and the exponent is 1.
    int point_position = number.point_position + (round_digit_text(number, precision, rounded) ? 1 : 0);
    int exponent = point_position - 1;

    char* out = text;
    if (number.is_negative) *out++ = '-';
    std::size_t point;
    // Exponents below −4 or at least the precision go scientific: 123456789 at precision 6 gives
    // "1.23457e+08".
    if (exponent < -4 || exponent >= precision) {
        point = (out - text) + 1;
        out = write_point_form(rounded, precision - 1, out);
        std::size_t end_of_fraction = out - text;
        out = write_exponent(exponent, out);
        return strip_fraction_zeros(text, out - text, point, end_of_fraction);
    }
    // Fixed form: after a carry into a new first digit the surplus last zero is dropped.
    int length = precision;
    if (point_position > 0) {
        std::memcpy(out, rounded, point_position);
        out += point_position;
        point = out - text;
        *out++ = '.';
        std::memcpy(out, rounded + point_position, length - point_position);
        out += length - point_position;
    } else {
        *out++ = '0';
        point = out - text;
        *out++ = '.';
        // A value below 1 takes zeros after the point. 0.00123 has point position −2, giving
        // "0.00", then the digits, then stripping to "0.00123".
        std::memset(out, '0', -point_position);
        out += -point_position;
        std::memcpy(out, rounded, length);
        out += length;
    }
    return strip_fraction_zeros(text, out - text, point, out - text);
}

}  // namespace sdof_frf
