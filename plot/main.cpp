#include <string>

#include "platform/descriptor_io.h"
#include "platform/start_up_settings.h"
#include "stream/message_text.h"
#include "plot/plot_command.h"
#include "plot/plot_options.h"

int main(int argc, char** argv)
{
    using namespace sdof_frf;
    open_missing_standard_descriptors();
    // gnuplot may stop reading its script early: a failed write to it, not the end of ours.
    ignore_broken_pipes();
    const error_channel standard_error{standard_error_descriptor, "sdof_frf_plot", "\n"};
    plot_options options;
    if (!read_plot_options(argc, argv, options, standard_error)) {
        write_all(standard_error_descriptor, "\n", 1);
        write_all(standard_error_descriptor, plot_usage().data(), plot_usage().size());
        return 2;
    }
    if (options.help) {
        write_all(standard_output_descriptor, plot_usage().data(), plot_usage().size());
        return 0;
    }
    if (options.version) {
        constexpr std::string_view version = "sdof_frf_plot " SDOF_FRF_VERSION "\n";
        write_all(standard_output_descriptor, version.data(), version.size());
        return 0;
    }
    const int status = run_plot_command(options, standard_error);
    if (status == 0) {
        const std::string shown = shown_safely(options.output) + "\n";
        write_all(standard_output_descriptor, shown.data(), shown.size());
    }
    return status;
}
