#include <string>

#include "platform/descriptor_io.h"
#include "platform/start_up_settings.h"
#include "plot/plot_command.h"
#include "plot/plot_options.h"
#include "stream/message_text.h"

namespace {

using namespace sdof_frf;

// Text asked for on standard output; exit status 0, or 1 after a message when it went nowhere.
int write_asked_output(std::string_view text, const standard_descriptors& found, const error_channel& errors)
{
    const int error = found.output_closed ? write_all(-1, text.data(), text.size())
                                          : write_all(standard_output_descriptor, text.data(), text.size());
    if (error == 0) return exit_success;
    if (is_broken_pipe(error)) end_as_broken_pipe();
    report_write_failure(errors, "standard output", error);
    return exit_failure;
}

}  // namespace

int main(int argc, char** argv)
{
    const standard_descriptors found = open_missing_standard_descriptors();
    // gnuplot may stop reading its script early: a failed write to it, not the end of ours.
    ignore_broken_pipes();
    const error_channel standard_error{standard_error_descriptor, "sdof_frf_plot", "\n"};
    plot_options options;
    switch (read_plot_options(argc, argv, options, standard_error)) {
    case command_line_verdict::help: return write_asked_output(help_text(plot_command_spec()), found, standard_error);
    case command_line_verdict::version:
        return write_asked_output("sdof_frf_plot " SDOF_FRF_VERSION "\n", found, standard_error);
    case command_line_verdict::refused: return exit_bad_command_line;
    case command_line_verdict::run: break;
    }
    if (options.output == "-" && found.output_closed) {
        report_error(standard_error, {"cannot write the picture to standard output: it was closed when the command started"});
        return exit_failure;
    }
    const int status = run_plot_command(options, standard_error);
    // Where the picture went, for the user; the picture itself is what was asked for.
    if (status == exit_success && options.output != "-") {
        const std::string shown = shown_safely(options.output) + "\n";
        write_all(standard_output_descriptor, shown.data(), shown.size());
    }
    return status;
}
