#pragma once

#include "fit/fit_options.h"
#include "formats/measured_frf.h"
#include "stream/error_report.h"

namespace sdof_frf {

// The input, opened once (a pipe too), recognised by its name (a MATLAB file by its .mat, a
// universal file by its .uff or .unv or by its first line, a result file by its name, a table
// otherwise) and read. Records of real values alone, and units labelled otherwise than --units
// says, are refused.
// --columns, --mat-variables and --record go each with their kind of input alone.
// Returns the exit status of a refusal after its message, or 0 with `measured` read and its
// function known (from the input, or --function, which overrides it).
// `form` is what a table's or result file's values were read as.
int read_fit_input(const fit_options& options, measured_frf& measured, value_form& form, const error_channel& errors);

}  // namespace sdof_frf
