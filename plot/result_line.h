#pragma once

#include <string_view>

namespace sdof_frf {

// One value of a result line, exactly as sdof_frf writes it: "d.dddddde±ddd" with a minus sign
// in front of a negative value, or one of its texts for infinities and NaNs. Any other text,
// and any that the program could not have written (a leading zero, a negative zero, a value
// beyond the double range or one that would be written otherwise), is refused. The value has
// the bit pattern that gives back the same text: the default NaN for "-1.#IND00e+000", a quiet
// or signalling NaN of the sign for the others.
bool parse_result_value(std::string_view text, double& value);

// One line without its line end: blank, value, blank, value, blank, value, blank.
bool parse_result_line(std::string_view line, double values[3]);

// `count` values, each followed by one blank, and nothing else: the end of a line after its
// first value's blank.
bool parse_result_values(std::string_view text, double* values, int count);

}  // namespace sdof_frf
