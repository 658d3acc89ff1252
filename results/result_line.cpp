#include "results/result_line.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include "text/decimal_digits.h"
#include "text/e_style_6.h"

namespace sdof_frf {

namespace {

// 10^0 to 10^22: each exact in a double, so one multiplication or division rounds once.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// One value of every text that is not a number: the infinities, the default NaN, and quiet
// and signalling NaNs of either sign (a payload of 1 keeps a negative quiet NaN from being
// the default one).
constexpr std::uint64_t special_values[] = {
    double_bits::exponent_mask,
    double_bits::sign_bit | double_bits::exponent_mask,
    double_bits::sign_bit | double_bits::exponent_mask | double_bits::quiet_bit,
    double_bits::exponent_mask | double_bits::quiet_bit | 1u,
    double_bits::sign_bit | double_bits::exponent_mask | double_bits::quiet_bit | 1u,
    double_bits::exponent_mask | 1u,
    double_bits::sign_bit | double_bits::exponent_mask | 1u,
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
int digit(char c) { return c - '0'; }

// The renderer spells the texts of infinities and NaNs; they are read back by comparing with it.
bool special_value(std::string_view text, double& value)
{
    for (std::uint64_t bits : special_values) {
        char written[longest_result_value];
        const double candidate = std::bit_cast<double>(bits);
        if (std::string_view(written, e_style_6_text(candidate, written)) == text) {
            value = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t result_line_lead_length(std::string_view line)
{
    return 2 + (line.size() > 1 && line[1] == '-' ? longest_result_value : result_value_length);
}

bool parse_result_value(std::string_view text, double& value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    if (body.size() != result_value_length) return false;
    if (body[2] == '#') return special_value(text, value);
    if (body[1] != '.' || body[8] != 'e' || (body[9] != '+' && body[9] != '-')) return false;
    std::uint32_t significand = 0;  // the seven digits as an integer
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        if (!is_digit(body[i])) return false;
        significand = significand * 10 + digit(body[i]);
    }
    if (!is_digit(body[10]) || !is_digit(body[11]) || !is_digit(body[12])) return false;
    int exponent = digit(body[10]) * 100 + digit(body[11]) * 10 + digit(body[12]);
    if (body[9] == '-') {
        if (exponent == 0) return false;  // written "e+000"
        exponent = -exponent;
    }
    if (significand == 0) {
        // Zero of either sign is written without a minus sign and with exponent zero.
        if (negative || exponent != 0) return false;
        value = 0.0;
        return true;
    }
    if (body[0] == '0') return false;
    // value = significand × 10^(exponent - 6), rounded once.
    const int scale = exponent - 6;
    double magnitude;
    if (scale >= 0 && scale <= 22) {
        magnitude = static_cast<double>(significand) * exact_powers_of_ten[scale];
    } else if (scale < 0 && scale >= -22) {
        magnitude = static_cast<double>(significand) / exact_powers_of_ten[-scale];
    } else {
        auto result = std::from_chars(body.data(), body.data() + body.size(), magnitude);
        if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return false;
    }
    // Seven digits survive the round trip through a double wherever it keeps 53 bits; below
    // the normal range the text must be checked, and beyond the range it does not exist.
    if (!(magnitude <= std::numeric_limits<double>::max())) return false;
    if (magnitude < std::numeric_limits<double>::min()) {
        char again[longest_result_value];
        if (e_style_6_text(magnitude, again) != result_value_length ||
            std::memcmp(again, body.data(), result_value_length) != 0)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool parse_result_values(std::string_view text, double* values, int count)
{
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        if (start >= text.size()) return false;
        std::size_t length = text[start] == '-' ? longest_result_value : result_value_length;
        if (start + length >= text.size() || text[start + length] != ' ') return false;
        if (!parse_result_value(text.substr(start, length), values[i])) return false;
        start += length + 1;
    }
    return start == text.size();
}

bool parse_result_line(std::string_view line, double values[3])
{
    if (line.size() < longest_result_line - 3 || line.size() > longest_result_line || line.front() != ' ')
        return false;
    return parse_result_values(line.substr(1), values, 3);
}

}  // namespace sdof_frf
