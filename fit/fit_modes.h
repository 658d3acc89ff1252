#pragma once

#include "fit/fit_options.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// sdof_frf_fit with --modes or --all-records: each record (every frequency response record of
// a universal file with --all-records, else the one input) fitted mode by mode (--modes) or
// over its band (as a single fit), its faults its own failed rows while the others go on.
//
// The modes of the records are matched by frequency: a record's mode joins the summary's mode
// whose mean fn (weighted by 1/se²) lies within two of the record's mode's half-power
// bandwidths, and otherwise starts one; the summary's modes are numbered in rising fn, the
// number every row of that mode carries. For each: the records that found it, the weighted
// means of fn and ζ, the standard deviation of the records' values, and χ² per degree of
// freedom of each against the stated errors (near 1 where the records agree within them).
//
// Outputs: --table (one row per record and mode, CSV; "-" standard output), --json
// ({"records": [{"record", "record_name", "status", "modes": [a single fit's object, …]}],
// "skipped", "summary"}), and on standard output the summary (after the table's rows where the
// table goes there; not with --quiet or --json -). The count of records passed over goes to
// standard error. Exit status: 0 when every record gave usable fits, 1 when any did not (the
// outputs still written) or an output cannot be written, 1 or 2 for a fault of the file or
// the command line (nothing written).
int run_modes_fit(const fit_options& options, text_stream& output, const error_channel& errors);

}  // namespace sdof_frf
