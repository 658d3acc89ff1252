#pragma once

#include <functional>
#include <optional>
#include <string>

#include "formats/measured_frf.h"
#include "stream/error_report.h"

namespace sdof_frf {

// The names of a MATLAB file's frequency vector and complex response vector.
struct mat_variables {
    std::string frequency, response;
};

// Whether this build reads MATLAB files: through Debian's libmatio (level 5 and 7.3), which has
// no Windows build.
bool mat_files_readable();

// A real frequency vector and a complex response vector of one length (rows or columns, double
// or single). Without the names, with names the file does not hold, or with variables of
// another kind: bad_command_line, after a message that lists the file's variables with their
// sizes and types.
reading_outcome read_measured_mat(const std::string& path, const std::optional<mat_variables>& variables,
                                  measured_frf& measured, const error_channel& errors);

// Every column of a complex matrix (or row, where its rows are as long as the frequency vector),
// each a measurement of its own handed to `each` in turn (its record the column's number, its
// name the variable's and the column's, "H(:,2)"), libmatio's variables alone. A frequency
// vector of another length than the matrix's columns or rows: bad_command_line, after a
// message. `each` returns false to stop.
reading_outcome read_each_mat_column(const std::string& path, const mat_variables& variables,
                                     const std::function<bool(measured_frf&)>& each, const error_channel& errors);

}  // namespace sdof_frf
