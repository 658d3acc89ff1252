#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "formats/mat_file.h"
#include "formats/measured_frf.h"
#include "results/function_catalogue.h"
#include "stream/error_report.h"
#include "units/units.h"

namespace sdof_frf {

// A measured frequency response as a command line names it: the file, and what picks from it.
struct measured_request {
    std::string input;  // "-": standard input
    table_reading table;
    std::optional<mat_variables> variables;
    std::optional<int> record;  // 1-based among a universal file's dataset-58 records
    std::optional<transfer_function> function;  // overrides what the input tells
    std::optional<units> unit_system;           // must agree with the input's labels
    std::string_view function_option = "--function";  // the option that names the function, for messages
};

// How a command refuses its command line: the message's parts, then its hint to --help.
using usage_refusal = std::function<void(std::initializer_list<std::string_view>)>;

// The input, opened once (a pipe too), recognised by its name (a MATLAB file by its .mat, a
// universal file by its .uff or .unv or by its first line, a result file by its name, a table
// otherwise) and read. Records of real values alone, and units labelled otherwise than the
// request says, are refused; the table's options, the MATLAB variables and the record go each
// with their kind of input alone. Returns `read` with `measured` read and its function known
// (from the input, or the request, which overrides it), or a refusal after its message
// (through `refuse` for the command line's faults). `form` is what a table's or result file's
// values were read as.
reading_outcome read_measured_input(const measured_request& request, const usage_refusal& refuse, measured_frf& measured,
                        value_form& form, const error_channel& errors);

}  // namespace sdof_frf
