/*
 * Reads integer and real answers from an answer source one character at a time, taking only what
 * the number uses, so the character that ended it stays for the next read. Integers wrap modulo
 * 2^32 as their digits arrive. A real answer collects its digits, point and exponent in
 * real_answer_text, capped at longest_real_answer characters after the sign. to_double then builds
 * a plain decimal text and converts it with from_chars, turning an out-of-range result into
 * infinity or zero. The sign is applied last.
 */
#include "model/answer_reading.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "model/answer_source.h"

namespace sdof_frf {

namespace {

bool is_white_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

void skip_white_space(answer_source& source)
{
    while (is_white_space(peek_answer_character(source))) take_answer_character(source);
}

// Takes a leading '+' or '-'; true for '-'.
bool take_sign(answer_source& source)
{
    int c = peek_answer_character(source);
    if (c != '+' && c != '-') return false;
    take_answer_character(source);
    return c == '-';
}

// The characters of a real answer as they are taken, at most longest_real_answer of them.
struct real_answer_text {
    // The point and digits all count toward taken, so no more than longest_real_answer characters
    // are stored here.
    char mantissa[longest_real_answer + 2];  // digits and point, as typed
    int mantissa_length;
    int taken;
    int exponent;  // held within ±100000: beyond that every mantissa over- or underflows
    bool exponent_negative;
};

bool take_if(answer_source& source, real_answer_text& answer, bool (*fits)(int))
{
    // The cap covers every character after the sign, exponent included; once it is reached, the
    // next character starts the following read.
    if (answer.taken == longest_real_answer) return false;
    int c = peek_answer_character(source);
    if (!fits(c)) return false;
    take_answer_character(source);
    ++answer.taken;
    return true;
}

int take_mantissa_digits(answer_source& source, real_answer_text& answer)
{
    int count = 0;
    while (answer.taken < longest_real_answer && is_digit(peek_answer_character(source))) {
        answer.mantissa[answer.mantissa_length++] = static_cast<char>(peek_answer_character(source));
        take_answer_character(source);
        ++answer.taken;
        ++count;
    }
    return count;
}

void take_exponent(answer_source& source, real_answer_text& answer)
{
    if (!take_if(source, answer, [](int c) { return c == 'e' || c == 'E'; })) return;
    // Peeked before take_if so that exponent_negative can be set from it; an 'e' followed by no
    // digits leaves the exponent at 0, so "1e" reads as 1.
    int sign = answer.taken < longest_real_answer ? peek_answer_character(source) : 0;
    if (take_if(source, answer, [](int c) { return c == '+' || c == '-'; })) answer.exponent_negative = sign == '-';
    while (answer.taken < longest_real_answer && is_digit(peek_answer_character(source))) {
        int digit = peek_answer_character(source) - '0';
        take_answer_character(source);
        ++answer.taken;
        answer.exponent = answer.exponent * 10 + digit;
        if (answer.exponent > 100000) answer.exponent = 100000;
    }
}

// Whether a magnitude that left the double range was too large (rather than too small):
// decided by the power of ten of its first nonzero digit.
bool beyond_largest(const real_answer_text& answer, int exponent)
{
    const char* point = static_cast<const char*>(std::memchr(answer.mantissa, '.', answer.mantissa_length));
    int integer_digits = point ? static_cast<int>(point - answer.mantissa) : answer.mantissa_length;
    for (int i = 0, digit_index = 0; i < answer.mantissa_length; ++i) {
        if (answer.mantissa[i] == '.') continue;
        // Power of ten of the first nonzero digit: "0.05" with exponent 400 gives 1-1-2+400 = 398,
        // so too large and infinite; "5" with exponent -400 gives -400, so zero.
        if (answer.mantissa[i] != '0') return integer_digits - 1 - digit_index + exponent >= 0;
        ++digit_index;
    }
    return false;
}

double to_double(const real_answer_text& answer)
{
    // Locale-free and correctly rounded.
    char text[longest_real_answer + 16];
    int length = 0;
    // from_chars wants a digit before the point, so ".5" becomes "0.5"; a trailing point, as in
    // "5.", is dropped below.
    if (answer.mantissa[0] == '.') text[length++] = '0';
    std::memcpy(text + length, answer.mantissa, answer.mantissa_length);
    length += answer.mantissa_length;
    if (text[length - 1] == '.') --length;
    int exponent = answer.exponent_negative ? -answer.exponent : answer.exponent;
    text[length++] = 'e';
    // Appends the signed exponent, for example "12.5e-3"; the 16 spare bytes leave room for 'e',
    // the sign and six digits.
    length = static_cast<int>(std::to_chars(text + length, text + sizeof text, exponent).ptr - text);
    double value = 0.0;
    auto result = std::from_chars(text, text + length, value);
    // from_chars leaves value untouched on a range error, so the result is set explicitly here.
    if (result.ec == std::errc::result_out_of_range)
        value = beyond_largest(answer, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

}  // namespace

void read_integer_answer(answer_source& source, std::int32_t& field)
{
    skip_white_space(source);
    bool negative = take_sign(source);
    std::uint32_t value = 0;  // wraps modulo 2^32, as the answer's digits are taken
    bool any_digit = false;
    for (int c = peek_answer_character(source); is_digit(c); c = peek_answer_character(source)) {
        // Wraps silently: "4294967297" gives 1.
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
        take_answer_character(source);
        any_digit = true;
    }
    if (!any_digit) return;
    // Negated in unsigned arithmetic, so "-2147483648" becomes the smallest int32 and "-0" becomes
    // 0.
    if (negative) value = 0u - value;
    field = static_cast<std::int32_t>(value);
}

void read_real_answer(answer_source& source, double& field)
{
    skip_white_space(source);
    bool negative = take_sign(source);
    real_answer_text answer{};
    int digits = take_mantissa_digits(source, answer);
    if (answer.taken < longest_real_answer && peek_answer_character(source) == '.') {
        take_answer_character(source);
        ++answer.taken;
        answer.mantissa[answer.mantissa_length++] = '.';
        digits += take_mantissa_digits(source, answer);
    }
    // With no digit on either side of the point (as in "+", "-" or "."), the field stays
    // unchanged, even though the sign and point were consumed.
    if (digits == 0) return;
    take_exponent(source, answer);
    double value = to_double(answer);
    // The sign is applied after conversion, so "-0" yields -0.0 and "-1e999" yields negative
    // infinity.
    field = negative ? -value : value;
}

}  // namespace sdof_frf
