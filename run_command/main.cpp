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
    apply_start_up_settings();
    const std::string_view line_end = native_line_end();
    const error_channel standard_error{standard_error_descriptor, "sdof_frf_run", line_end};
    text_stream standard_output;
    attach_stream(standard_output, standard_output_descriptor, "standard output", false, standard_error,
                  line_end == "\r\n" ? line_end_style::crlf : line_end_style::lf);
    run_options options;
    switch (read_run_options(argc, argv, options, standard_error)) {
    case command_line_verdict::help:
        print_text(standard_output, run_help());
        return stream_write_out(standard_output) ? 0 : 1;
    case command_line_verdict::version:
        print_text(standard_output, "sdof_frf_run " SDOF_FRF_VERSION "\n");
        return stream_write_out(standard_output) ? 0 : 1;
    case command_line_verdict::refused: {
        text_stream standard_error_text;
        attach_stream(standard_error_text, standard_error_descriptor, "standard error", false, standard_error,
                      standard_output.line_ends);
        print_text(standard_error_text, run_usage());
        stream_write_out(standard_error_text);
        return 2;
    }
    case command_line_verdict::run: break;
    }
    return run_with_options(options, standard_output, standard_error);
}
