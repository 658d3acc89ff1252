#pragma once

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

}  // namespace sdof_frf
