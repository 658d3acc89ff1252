#pragma once

namespace sdof_frf {

// What the whole run relies on, in place before the banner: round to nearest in double
// precision with no floating-point trap; the standard descriptors open (a closed one is
// opened on the null device, so no result file can take its number); byte-exact standard
// streams; a vanished reader or a file size limit a failed write, never the end of the process.
void apply_start_up_settings();

}  // namespace sdof_frf
