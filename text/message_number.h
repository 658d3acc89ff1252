#pragma once

#include <optional>
#include <string>

namespace sdof_frf {

// A number as messages and reports show it: the shortest text that reads back as the same
// double ("0.1", "1e-06", "inf", "nan")...
std::string shortest_text(double value);

// ...or with `digits` significant digits, as C's %g writes them ("5.03292", "1e+06").
std::string text_with_digits(double value, int digits);

// How many significant digits of `value` reach the second significant digit of `error`;
// nothing where that says nothing (a value of 0, an error that is not finite or not above 0).
std::optional<int> digits_to_second_of(double value, double error);

// "5.0329 ± 0.0021" as a picture's title or legend shows a value: to its error's second digit,
// 2 to 7 digits (4 where the error says nothing), the error with 2.
std::string value_with_error(double value, double error);

}  // namespace sdof_frf
