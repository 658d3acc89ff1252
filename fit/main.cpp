#include "fit/fit_command.h"
#include "fit/fit_options.h"
#include "platform/descriptor_io.h"
#include "platform/line_end.h"
#include "platform/start_up_settings.h"
#include "stream/print_formatted.h"

// sdof_frf_fit: from a measured frequency response to natural frequency, damping and stiffness.
int main(int argc, char** argv)
{
    using namespace sdof_frf;
    const standard_descriptors found = apply_start_up_settings();
    const std::string_view line_end = native_line_end();
    const error_channel standard_error{standard_error_descriptor, "sdof_frf_fit", line_end};
    text_stream standard_output;
    attach_stream(standard_output, found.output_closed ? -1 : standard_output_descriptor, "standard output", false,
                  standard_error, line_end == "\r\n" ? line_end_style::crlf : line_end_style::lf);
    standard_output.quiet_when_reader_leaves = true;
    fit_options options;
    int status = exit_success;
    switch (read_fit_options(argc, argv, options, standard_error)) {
    case command_line_verdict::help: print_text(standard_output, help_text(fit_command_spec())); break;
    case command_line_verdict::version: print_text(standard_output, "sdof_frf_fit " SDOF_FRF_VERSION "\n"); break;
    case command_line_verdict::refused: return exit_bad_command_line;
    case command_line_verdict::run: status = run_fit_command(options, standard_output, standard_error); break;
    }
    const bool written = stream_write_out(standard_output) && standard_output.failure == 0;
    if (reader_has_left(standard_output)) end_as_broken_pipe();
    return status != exit_success ? status : written ? exit_success : exit_failure;
}
