#include "platform/descriptor_io.h"
#include "platform/line_end.h"
#include "platform/start_up_settings.h"
#include "run_command/run_options.h"
#include "run_command/scripted_run.h"
#include "stream/print_formatted.h"

// sdof_frf_run: sdof_frf's run from command-line options, for scripts and parameter studies.
int main(int argc, char** argv)
{
    using namespace sdof_frf;
    const standard_descriptors found = apply_start_up_settings();
    const std::string_view line_end = native_line_end();
    const error_channel standard_error{standard_error_descriptor, "sdof_frf_run", line_end};
    // Output asked for on a standard output that the caller closed goes nowhere: it fails as a
    // write to a closed descriptor, and the command says so.
    text_stream standard_output;
    attach_stream(standard_output, found.output_closed ? -1 : standard_output_descriptor, "standard output", false,
                  standard_error, line_end == "\r\n" ? line_end_style::crlf : line_end_style::lf);
    standard_output.quiet_when_reader_leaves = true;
    run_options options;
    switch (read_run_options(argc, argv, options, standard_error)) {
    case command_line_verdict::help: print_text(standard_output, help_text(run_command_spec())); break;
    case command_line_verdict::version: print_text(standard_output, "sdof_frf_run " SDOF_FRF_VERSION "\n"); break;
    case command_line_verdict::refused: return exit_bad_command_line;
    case command_line_verdict::run: return run_with_options(options, standard_output, standard_error);
    }
    const bool written = stream_write_out(standard_output) && standard_output.failure == 0;
    if (reader_has_left(standard_output)) end_as_broken_pipe();
    return written ? exit_success : exit_failure;
}
