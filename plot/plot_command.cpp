#include "plot/plot_command.h"

#include <memory>

#include "plot/gnuplot_run.h"
#include "plot/picture_output.h"
#include "plot/plot_data.h"
#include "plot/plot_script.h"
#include "plot/result_reading.h"

namespace sdof_frf {

plot_outcome run_plot_command(const plot_options& options)
{
    picture_target target = prepare_picture(options);
    if (target.drawing_path.empty()) return {target.status, target.problem};

    std::string problem;
    auto reader = std::make_unique<result_set_reader>();
    auto data = std::make_unique<plot_data>();
    bool read = open_result_set(options.folder, *reader, problem) &&
                collect_plot_data(*reader, options.log_frequency, *data, problem);
    close_result_set(*reader);
    if (!read || !run_gnuplot(make_plot_script(*data, options, target.drawing_path), problem)) {
        discard_picture(target);
        return {1, problem};
    }
    if (!put_picture_in_place(target, options.output, problem)) return {1, problem};
    return {0, ""};
}

}  // namespace sdof_frf
