#include "plot/plot_command.h"

#include <memory>

#include "plot/gnuplot_run.h"
#include "plot/picture_output.h"
#include "plot/plot_data.h"
#include "plot/plot_script.h"
#include "plot/result_reading.h"

namespace sdof_frf {

namespace {

// Reads one run's files as they stream past; false after a message that names the file.
bool read_run(const std::string& folder, plot_axes axes, plot_data& data, const error_channel& errors)
{
    auto reader = std::make_unique<result_set_reader>();
    const bool read = open_result_set(folder, *reader, errors) && collect_plot_data(*reader, axes, data, errors);
    close_result_set(*reader);
    return read;
}

}  // namespace

int run_plot_command(const plot_options& options, const error_channel& errors)
{
    picture_target target = prepare_picture(options, errors);
    if (target.drawing_path.empty()) return target.status;

    // One run after another, each thinned as it is read: memory holds what is drawn, no more.
    std::vector<plot_run> runs;
    for (const std::string& folder : options.folders) {
        runs.push_back({folder, std::make_unique<plot_data>()});
        if (!read_run(folder, {options.log_frequency, options.magnitude}, *runs.back().data, errors)) {
            discard_picture(target);
            return 1;
        }
    }
    if (!run_gnuplot(make_plot_script(runs, options, target.drawing_path), errors) ||
        !set_picture_title(target, picture_title(runs), errors)) {
        discard_picture(target);
        return 1;
    }
    return put_picture_in_place(target, options.output, errors) ? 0 : 1;
}

}  // namespace sdof_frf
