#include <cstdio>
#include <string>

#include "platform/start_up_settings.h"
#include "plot/message_text.h"
#include "plot/plot_command.h"
#include "plot/plot_options.h"

int main(int argc, char** argv)
{
    using namespace sdof_frf;
    open_missing_standard_descriptors();
    plot_options options;
    std::string problem;
    if (!read_plot_options(argc, argv, options, problem)) {
        std::fprintf(stderr, "sdof_frf_plot: %s\n\n%.*s", problem.c_str(), static_cast<int>(plot_usage().size()),
                     plot_usage().data());
        return 2;
    }
    if (options.help) {
        std::fwrite(plot_usage().data(), 1, plot_usage().size(), stdout);
        return 0;
    }
    plot_outcome outcome = run_plot_command(options);
    if (outcome.status != 0) {
        std::fprintf(stderr, "sdof_frf_plot: %s\n", outcome.message.c_str());
        return outcome.status;
    }
    std::printf("%s\n", shown_safely(options.output).c_str());
    return 0;
}
