#pragma once

#include <string_view>

#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// The standard streams of a command that prints on standard output: messages on standard
// error and text on standard output, both with the platform's line ends.
struct command_streams {
    error_channel errors{-1, "", ""};
    text_stream output;
};

// Applies the start-up settings and attaches both streams; messages begin with `command`.
// Output asked for on a standard output that the caller closed goes nowhere: it fails as a
// write to a closed descriptor, and the command says so. A reader of standard output that
// leaves ends the command as a filter's does.
void open_command_streams(command_streams& streams, std::string_view command);

// The command's end: its text written out, then its exit status, or exit_failure when that
// text went nowhere (a reader that left ends the command as a filter's does first).
int end_command(command_streams& streams, int status);

}  // namespace sdof_frf
