#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/function_catalogue.h"
#include "stream/error_report.h"

namespace sdof_frf {

// A measured frequency response as a fit takes it: frequencies in Hz, 0 or more and rising,
// and complex values (any of them may be NaN or infinite: such points are left out).
struct measured_frf {
    std::vector<double> frequency;
    std::vector<double> real;
    std::vector<double> imag;
    std::optional<transfer_function> function;  // when the input tells what it is
    std::string note;                           // what the input adds ("record 2 of 3 FRFs"), or empty
};

// How a reading ended: read, refused as bad input (exit 1), or refused as a command line that
// cannot work with this input (exit 2).
enum class reading_outcome { read, bad_input, bad_command_line };

// The columns of a table to take: each a 1-based number or a header name; empty for the
// default (the first three columns; with a function whose NAME_real and NAME_imag the header
// holds, those two).
struct table_columns {
    std::string frequency, real, imag;
};

// A CSV or blank-separated table (see number_table.h). Messages name the file and the line.
reading_outcome read_measured_table(const std::string& path, const table_columns& columns,
                                    std::optional<transfer_function> function, measured_frf& measured,
                                    const error_channel& errors);

// One of sdof_frf's result files, NAME_complex.out or NAME_magnitude_phase.out: the function
// from its name, its texts of infinities and NaNs as what they mean, a lag-positive phase.
reading_outcome read_measured_result_file(const std::string& path, transfer_function function, result_form form,
                                          measured_frf& measured, const error_channel& errors);

// The function and form that a result file's name tells; nothing for another name.
struct result_file_kind {
    transfer_function function;
    result_form form;
};
std::optional<result_file_kind> result_file_kind_of(const std::string& path);

// Frequencies 0 or more and rising, checked point by point: "" or what is wrong at `index`.
std::string frequency_problem(const measured_frf& measured, std::size_t index);

}  // namespace sdof_frf
