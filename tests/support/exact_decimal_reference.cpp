/*
 * Builds the exact decimal expansion of a double as a little-endian base-10^9 big integer, then
 * derives the reference digits and texts from it by plain string work. exact_digits turns the
 * significand and binary exponent into all decimal digits plus a point position.
 * reference_decimal_digits rounds those to 17 significant digits, half up. The e-style and g-style
 * functions round again to 7 or 4 characters and place the point and exponent. Each rounding
 * passes point_position by reference and raises it when a carry adds a leading digit.
 */
#include "tests/support/exact_decimal_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace sdof_frf_test {

namespace {

// Little-endian base 10^9.
using big_decimal = std::vector<std::uint32_t>;

// A limb below 10^9 times a 32-bit factor, plus the carry, stays below 2^64. Leftover carry
// becomes new high limbs, so the top limb is never zero.
void multiply(big_decimal& value, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : value) {
        std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product % 1000000000u);
        carry = product / 1000000000u;
    }
    while (carry != 0) {
        value.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
        carry /= 1000000000u;
    }
}

void multiply_by_power(big_decimal& value, std::uint32_t base, int exponent)
{
    for (; exponent > 0; --exponent) multiply(value, base);
}

// The top limb is written unpadded and each lower one padded to nine digits, so limbs {5, 12} give
// "12000000005"; the value must not be empty.
std::string to_text(const big_decimal& value)
{
    std::string text = std::to_string(value.back());
    for (std::size_t i = value.size() - 1; i-- > 0;) {
        std::string limb = std::to_string(value[i]);
        text += std::string(9 - limb.size(), '0') + limb;
    }
    return text;
}

// All significant digits of |x| (x finite, nonzero) and p with |x| = 0.digits × 10^p.
std::string exact_digits(double x, int& point_position)
{
    // A zero biased exponent marks a subnormal: scale 2^-1074 and no implicit bit. Otherwise the
    // implicit 2^52 is added and the scale is biased − 1075, so 1.0 is 2^52 × 2^-52.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x) & 0x7fffffffffffffffu;
    int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & 0xfffffffffffffu;
    int exponent = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0) mantissa |= std::uint64_t{1} << 52;
    big_decimal value{static_cast<std::uint32_t>(mantissa % 1000000000u)};
    if (mantissa >= 1000000000u) value.push_back(static_cast<std::uint32_t>(mantissa / 1000000000u % 1000000000u));
    if (mantissa >= 1000000000000000000u) value.push_back(static_cast<std::uint32_t>(mantissa / 1000000000000000000u));
    // m × 2^e, or m × 5^-e / 10^-e for negative e.
    int fraction_digits = 0;
    // For negative e, m × 2^e equals (m × 5^-e) / 10^-e, so the integer m × 5^-e holds the exact
    // digits, -e of them after the point.
    if (exponent >= 0) {
        multiply_by_power(value, 2, exponent);
    } else {
        multiply_by_power(value, 5, -exponent);
        fraction_digits = -exponent;
    }
    std::string text = to_text(value);
    // For 1.0, m × 5^52 = 10^52 is 53 characters with 52 after the point, so point_position is 1:
    // 0.1 × 10^1.
    point_position = static_cast<int>(text.size()) - fraction_digits;
    return text;
}

// Rounding of a digit text to n characters, written out from the rules.
std::string reference_round(const std::string& digits, int n, int& point_position)
{
    // Pads with zeros to n digits and rounds half up on digit n+1 alone. All nines carry to "1"
    // plus n zeros, one character longer: "99996" at n = 4 gives "10000" and moves the point one
    // place.
    std::string taken = digits.substr(0, std::min<std::size_t>(n, digits.size()));
    taken.resize(n, '0');
    if (static_cast<int>(digits.size()) > n && digits[n] >= '5') {
        int i = n - 1;
        for (; i >= 0 && taken[i] == '9'; --i) taken[i] = '0';
        if (i < 0) {
            taken = "1" + std::string(n, '0');
            ++point_position;
        } else {
            ++taken[i];
        }
    }
    return taken;
}

std::string reference_exponent(int exponent)
{
    // The magnitude is padded to three digits, so -5 gives "e-005" and 300 gives "e+300".
    std::string magnitude = std::to_string(std::abs(exponent));
    return std::string("e") + (exponent < 0 ? "-" : "+") + std::string(3 - std::min<std::size_t>(3, magnitude.size()), '0') + magnitude;
}

// Callers always include a point, so integer digits survive: "1.500" becomes "1.5" and "2.000"
// becomes "2".
std::string strip_zeros(std::string body)
{
    while (body.back() == '0') body.pop_back();
    if (body.back() == '.') body.pop_back();
    return body;
}

}  // namespace

reference_digits reference_decimal_digits(double x)
{
    reference_digits result{std::signbit(x), 0, "", '0', false};
    std::string all = exact_digits(x, result.point_position);
    // The padding guarantees an eighteenth digit to round on, even for short expansions.
    all.resize(std::max<std::size_t>(all.size(), 18), '0');
    result.eighteenth = all[17];
    result.nines_8_to_17 = all.substr(7, 10) == std::string(10, '9');
    std::string first_17 = all.substr(0, 17);
    if (all[17] >= '5') {
        int i = 16;
        for (; i >= 0 && first_17[i] == '9'; --i) first_17[i] = '0';
        if (i < 0) {
            first_17 = "1";
            ++result.point_position;
        } else {
            ++first_17[i];
        }
    }
    while (first_17.size() > 1 && first_17.back() == '0') first_17.pop_back();
    result.digits = first_17;
    return result;
}

std::string reference_e_style(const reference_digits& d)
{
    int point_position = d.point_position;
    std::string t = reference_round(d.digits, 7, point_position);
    // The digits describe 0.d × 10^p, so the e-style exponent is p − 1: "12345" with p = 4 gives
    // "1.234500e+003".
    return std::string(d.negative ? "-" : "") + t[0] + "." + t.substr(1, 6) + reference_exponent(point_position - 1);
}

std::string reference_g_style(const reference_digits& d)
{
    int point_position = d.point_position;
    // The exponent before rounding. If rounding carries into a new digit, t has five characters
    // and the exponent grows past this value.
    int before = point_position - 1;
    std::string t = reference_round(d.digits, 4, point_position);
    int exponent = point_position - 1;
    std::string sign = d.negative ? "-" : "";
    if (exponent < -4 || exponent >= 4)
        return sign + strip_zeros(t.substr(0, 1) + "." + t.substr(1, 3)) + reference_exponent(exponent);
    // For 999.96, the digits "99996" at p = 3 round to "10000" at p = 4. The exponent 3 keeps
    // fixed style, and dropping the extra character leaves "1000".
    if (exponent > before) t.pop_back();
    if (point_position > 0) return sign + strip_zeros(t.substr(0, point_position) + "." + t.substr(point_position));
    // With no integer digits, -p zeros follow "0.": 0.00012345 gives "0.0001235".
    return sign + strip_zeros("0." + std::string(-point_position, '0') + t);
}

}  // namespace sdof_frf_test
