#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/number_table.h"
#include "stream/error_report.h"

namespace sdof_frf {

// The most frequencies a list may hold: 1 GiB of doubles in memory.
inline constexpr std::size_t largest_frequency_list = std::size_t{1} << 27;

// The frequencies of a grid of the user's choosing, from the first column of a number table
// (see number_table.h), one a line: each field a decimal number read whole and rounded to the
// nearest double, finite, 0 or more and above the one before. False, after a message that
// names the file and the line that breaks this, or when it holds no frequency or more than
// largest_frequency_list.
bool read_frequency_list(number_table& table, std::vector<double>& frequencies, const error_channel& errors);

// The same from a file ("-": standard input).
bool read_frequency_list(const std::string& path, std::vector<double>& frequencies, const error_channel& errors);

}  // namespace sdof_frf
