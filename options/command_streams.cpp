/*
 * Sets up and winds down a command's standard streams. open_command_streams runs first, applying
 * the start-up settings and binding messages to standard error and text to standard output, both
 * with the platform's line end. end_command writes the text out and ends as a broken pipe if the
 * reader left.
 */
#include "options/command_streams.h"

#include "options/command_line.h"
#include "platform/descriptor_io.h"
#include "platform/line_end.h"
#include "platform/start_up_settings.h"

namespace sdof_frf {

void open_command_streams(command_streams& streams, std::string_view command)
{
    const standard_descriptors found = apply_start_up_settings();
    const std::string_view line_end = native_line_end();
    streams.errors = {standard_error_descriptor, command, line_end};
    attach_stream(streams.output, found.output_closed ? -1 : standard_output_descriptor, "standard output", false,
                  streams.errors, line_end == "\r\n" ? line_end_style::crlf : line_end_style::lf);
    streams.output.quiet_when_reader_leaves = true;
}

int end_command(command_streams& streams, int status)
{
    const bool written = stream_write_out(streams.output) && streams.output.failure == 0;
    if (reader_has_left(streams.output)) end_as_broken_pipe();
    // A failing status is kept as it is; success turns into exit_failure only when the text was
    // not written.
    return status != exit_success ? status : written ? exit_success : exit_failure;
}

}  // namespace sdof_frf
