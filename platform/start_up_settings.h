#pragma once

namespace sdof_frf {

// What the whole run relies on, in place before the banner: the standard descriptors open
// (see below); round to nearest in double precision with no floating-point trap; byte-exact
// standard streams; a vanished reader or a file size limit a failed write, never the end of
// the process.
void apply_start_up_settings();

// A standard descriptor that the caller left closed is opened on the null device, before
// anything else is opened, so that no file of ours can take its number and receive text
// meant for the console.
void open_missing_standard_descriptors();

// A reader that goes away (a closed pipe, a child that stopped reading) makes a write fail
// with its own error instead of ending the process.
void ignore_broken_pipes();

}  // namespace sdof_frf
