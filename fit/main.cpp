/*
 * Runs the fit command. It opens the output and error streams and reads the options, then prints
 * help or the version, refuses a bad command line, or runs the fit. Every path except the refusal
 * ends through end_command with the resulting status.
 */
#include "fit/fit_command.h"
#include "fit/fit_options.h"
#include "options/command_streams.h"
#include "stream/print_formatted.h"

// sdof_frf_fit: from a measured frequency response to natural frequency, damping and stiffness.
int main(int argc, char** argv)
{
    using namespace sdof_frf;
    command_streams streams;
    open_command_streams(streams, "sdof_frf_fit");
    fit_options options;
    int status = exit_success;
    switch (read_fit_options(argc, argv, options, streams.errors)) {
    case command_line_verdict::help: print_text(streams.output, help_text(fit_command_spec())); break;
    case command_line_verdict::version: print_text(streams.output, "sdof_frf_fit " SDOF_FRF_VERSION "\n"); break;
    case command_line_verdict::refused: return exit_bad_command_line;
    case command_line_verdict::run: status = run_fit_command(options, streams.output, streams.errors); break;
    }
    return end_command(streams, status);
}
