/*
 * Formats numbers for messages and picture labels, either as the shortest text or to a number of
 * significant digits. It also pairs a value with its error, shown to the error's second digit.
 */
#include "text/message_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sdof_frf {

std::string shortest_text(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string text_with_digits(double value, int digits)
{
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr);
}

std::string value_with_error(double value, double error)
{
    const std::optional<int> digits = digits_to_second_of(value, error);
    // The digit count is clamped to 2–7.
    return text_with_digits(value, digits ? std::clamp(*digits, 2, 7) : 4) + " ± " + text_with_digits(error, 2);
}

std::optional<int> digits_to_second_of(double value, double error)
{
    if (!std::isfinite(value) || value == 0.0 || !std::isfinite(error) || !(error > 0.0)) return std::nullopt;
    // The digit count is the decades between value and error, plus two. Value 5.0329 with error
    // 0.0021 gives 0 − (−3) + 2 = 5 digits, "5.0329".
    return static_cast<int>(std::floor(std::log10(std::fabs(value))) - std::floor(std::log10(error))) + 2;
}

}  // namespace sdof_frf
