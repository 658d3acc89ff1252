#pragma once

namespace sdof_frf {

// Which standard descriptors the caller left closed. Each is open on the null device from
// start-up on (see below); output meant for a closed one goes nowhere, which a command that
// was asked for that output must not take for success.
struct standard_descriptors {
    bool input_closed = false;
    bool output_closed = false;
    bool error_closed = false;
};

// What the whole run relies on, in place before the banner: the standard descriptors open
// (see below); round to nearest in double precision with no floating-point trap; byte-exact
// standard streams; a vanished reader or a file size limit a failed write, never the end of
// the process.
standard_descriptors apply_start_up_settings();

// A standard descriptor that the caller left closed is opened on the null device, before
// anything else is opened, so that no file of ours can take its number and receive text
// meant for the console.
standard_descriptors open_missing_standard_descriptors();

// A reader that goes away (a closed pipe, a child that stopped reading) makes a write fail
// with its own error instead of ending the process.
void ignore_broken_pipes();

// Ends the process as a filter ends when the reader of its output has gone: by the signal of
// a broken pipe at its default disposition, quietly (the shell sees 128 + 13); where there is
// no such signal, with exit status 1.
[[noreturn]] void end_as_broken_pipe();

}  // namespace sdof_frf
