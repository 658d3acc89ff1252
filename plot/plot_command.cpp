#include "plot/plot_command.h"

#include <filesystem>
#include <memory>

#include "plot/gnuplot_run.h"
#include "plot/picture_output.h"
#include "plot/plot_data.h"
#include "plot/plot_script.h"
#include "plot/result_reading.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Every folder is there and is a folder, before anything is made or drawn; false after a
// message that names the folder and what is wrong with it.
bool check_folders(const plot_options& options, const error_channel& errors)
{
    for (const std::string& folder : options.folders) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (!std::filesystem::exists(status)) {
            report_error(errors, {shown_safely(folder), ": no such folder"});
            return false;
        }
        if (!std::filesystem::is_directory(status)) {
            report_error(errors, {shown_safely(folder), ": not a folder (name the folder that holds the result files)"});
            return false;
        }
    }
    return true;
}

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
    if (!check_folders(options, errors)) return exit_failure;
    replaced_output picture;
    if (int refused = prepare_picture(options, picture, errors)) return refused;

    // One run after another, each thinned as it is read: memory holds what is drawn, no more.
    std::vector<plot_run> runs;
    for (const std::string& folder : options.folders) {
        runs.push_back({folder, std::make_unique<plot_data>()});
        if (!read_run(folder, {options.log_frequency, options.magnitude}, *runs.back().data, errors)) {
            discard_replaced_output(picture);
            return exit_failure;
        }
    }
    if (!run_gnuplot(make_plot_script(runs, options, picture.writing_path), errors) ||
        !set_picture_title(picture, picture_title(runs), errors)) {
        discard_replaced_output(picture);
        return exit_failure;
    }
    return put_output_in_place(picture, "the picture", errors) ? exit_success : exit_failure;
}

}  // namespace sdof_frf
