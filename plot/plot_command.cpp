#include "plot/plot_command.h"

#include <memory>

#include "plot/gnuplot_run.h"
#include "plot/picture_output.h"
#include "plot/plot_data.h"
#include "plot/plot_script.h"
#include "plot/result_reading.h"

namespace sdof_frf {

int run_plot_command(const plot_options& options, const error_channel& errors)
{
    picture_target target = prepare_picture(options, errors);
    if (target.drawing_path.empty()) return target.status;

    auto reader = std::make_unique<result_set_reader>();
    auto data = std::make_unique<plot_data>();
    bool read = open_result_set(options.folder, *reader, errors) &&
                collect_plot_data(*reader, options.log_frequency, *data, errors);
    close_result_set(*reader);
    if (!read || !run_gnuplot(make_plot_script(*data, options, target.drawing_path), errors)) {
        discard_picture(target);
        return 1;
    }
    return put_picture_in_place(target, options.output, errors) ? 0 : 1;
}

}  // namespace sdof_frf
