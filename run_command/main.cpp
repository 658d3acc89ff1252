/*
 * Reads the command line into run options, then prints help or the version, refuses a bad line, or
 * hands the options to a single run or, with --study, to a study. The streams are opened first and
 * closed through end_command with the resulting status.
 */
#include "options/command_streams.h"
#include "run_command/run_options.h"
#include "run_command/scripted_run.h"
#include "run_command/study.h"
#include "stream/print_formatted.h"

// sdof_frf_run: sdof_frf's run from command-line options, for scripts and parameter studies.
int main(int argc, char** argv)
{
    using namespace sdof_frf;
    command_streams streams;
    open_command_streams(streams, "sdof_frf_run");
    run_options options;
    int status = exit_success;
    switch (read_run_options(argc, argv, options, streams.errors)) {
    case command_line_verdict::help: print_text(streams.output, help_text(run_command_spec())); break;
    case command_line_verdict::version: print_text(streams.output, "sdof_frf_run " SDOF_FRF_VERSION "\n"); break;
    // A refused line leaves at once with its own status, without going through end_command.
    case command_line_verdict::refused: return exit_bad_command_line;
    case command_line_verdict::run:
        status = options.study.empty() ? run_with_options(options, streams.output, streams.errors)
                                       : run_study(options, streams.output, streams.errors);
        break;
    }
    return end_command(streams, status);
}
