/*
 * Answers every MATLAB request with a refusal: mat_files_readable is false, and both readers
 * report one message that names the file and points to a CSV table, then return bad_input.
 */
#include "formats/mat_file.h"

#include "stream/message_text.h"

namespace sdof_frf {

bool mat_files_readable() { return false; }

reading_outcome read_measured_mat(const std::string& path, const std::optional<mat_variables>&, measured_frf&,
                                  const error_channel& errors)
{
    report_error(errors, {shown_safely(path), ": this build reads no MATLAB files (Debian has no Windows build of "
                                              "libmatio): save the measurement as a CSV table"});
    return reading_outcome::bad_input;
}

reading_outcome read_each_mat_column(const std::string& path, const mat_variables& variables,
                                     const std::function<bool(measured_frf&)>&, const error_channel& errors)
{
    // The column reader goes through read_measured_mat so that both give the same message; `each`
    // is never called and `unused` stays empty.
    measured_frf unused;
    return read_measured_mat(path, variables, unused, errors);
}

}  // namespace sdof_frf
