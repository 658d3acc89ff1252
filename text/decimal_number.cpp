/*
 * Checks the sign and first character by hand, then lets std::from_chars read the rest and
 * requires it to consume the whole text.
 */
#include "text/decimal_number.h"

#include <charconv>

namespace sdof_frf {

decimal_reading read_decimal_number(std::string_view text, double& value)
{
    // std::from_chars takes "-" but no "+", and takes "inf" and "nan", which are no decimals.
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::string_view unsigned_digits = digits.starts_with('-') ? digits.substr(1) : digits;
    // Requiring a digit or point after the sign rejects "inf", "nan", an empty text and a lone
    // sign.
    if (unsigned_digits.empty() || !(unsigned_digits.front() == '.' || (unsigned_digits.front() >= '0' && unsigned_digits.front() <= '9')))
        return decimal_reading::not_a_number;
    if (digits.data() != text.data() && digits.starts_with('-')) return decimal_reading::not_a_number;  // "+-1"
    double read = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), read);
    // Checked before the error code, so trailing characters give not_a_number even when the
    // numeric part is out of range.
    if (end != digits.data() + digits.size()) return decimal_reading::not_a_number;
    if (error == std::errc::result_out_of_range) return decimal_reading::out_of_range;
    if (error != std::errc()) return decimal_reading::not_a_number;
    value = read;
    return decimal_reading::number;
}

}  // namespace sdof_frf
