#include "run_command/scripted_run.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "model/input_summary.h"
#include "platform/descriptor_io.h"
#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/csv_table.h"
#include "results/output_file_table.h"
#include "stream/message_text.h"
#include "stream/print_formatted.h"

namespace sdof_frf {

namespace {

namespace fs = std::filesystem;

// The folders a run made for its files, deepest last, so that a run that stops can take them
// away again.
struct made_folders {
    std::vector<fs::path> paths;
};

bool make_folder(const std::string& folder, made_folders& made, const error_channel& errors)
{
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path path = fs::path(folder).lexically_normal(); !path.empty() && !fs::exists(path, error);
         path = path.parent_path()) {
        missing.push_back(path);
        if (path == path.parent_path()) break;
    }
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
        if (!fs::create_directory(*path, error) && error) {
            report_system_error(errors, {"cannot make the folder ", shown_safely(path->string()), ": "}, error.value());
            return false;
        }
        made.paths.push_back(*path);
    }
    return true;
}

void remove_folders(made_folders& made)
{
    for (auto path = made.paths.rbegin(); path != made.paths.rend(); ++path) {
        std::error_code ignored;
        fs::remove(*path, ignored);  // only while empty
    }
    made.paths.clear();
}

// Where the run's output goes, all of it opened and locked before the sweep.
struct run_files {
    bool with_result_files;
    output_file_table table{};
    bool with_csv;
    bool csv_to_standard_output;
    locked_result_file csv_file;
    text_stream csv;
    made_folders folders;
};

// Everything opened, locked and then emptied, or nothing left behind; false after a message.
bool open_run_files(const run_options& options, run_files& files, const error_channel& errors)
{
    if (files.with_result_files && !make_folder(options.folder, files.folders, errors)) {
        remove_folders(files.folders);
        return false;
    }
    if (files.with_csv && !files.csv_to_standard_output) {
        files.csv_file.path = options.csv;
        if (!open_locked_result_file(files.csv_file, errors)) {
            remove_folders(files.folders);
            return false;
        }
    }
    if (files.with_result_files && !open_output_files(files.table, options.folder, errors)) {
        give_back_result_file(files.csv_file);
        remove_folders(files.folders);
        return false;
    }
    if (files.csv_file.descriptor >= 0 && !empty_locked_result_file(files.csv_file, errors)) {
        give_back_result_file(files.csv_file);
        close_output_files(files.table);
        return false;
    }
    if (files.with_csv) {
        const int descriptor = files.csv_to_standard_output ? standard_output_descriptor : files.csv_file.descriptor;
        const char* name = files.csv_to_standard_output ? "standard output" : files.csv_file.path.c_str();
        attach_stream(files.csv, descriptor, name, false, errors, line_end_style::lf);
        const std::string header = csv_header();
        stream_put_line_slowly(files.csv, header.data(), header.size());
    }
    return true;
}

// Writes out and closes every file; true when all of their text reached them.
bool close_run_files(run_files& files)
{
    bool written = !files.with_result_files || close_output_files(files.table);
    if (files.with_csv) {
        // Standard output stays open: the summary's stream shares it.
        const bool csv_written = files.csv_to_standard_output ? stream_write_out(files.csv) && files.csv.failure == 0
                                                              : stream_close(files.csv);
        written = written && csv_written;
    }
    return written;
}

}  // namespace

int run_with_options(const run_options& options, text_stream& output, const error_channel& errors)
{
    const system_parameters model = model_of(options);
    auto files = std::make_unique<run_files>();
    files->with_result_files = !options.only_csv;
    files->with_csv = !options.csv.empty();
    files->csv_to_standard_output = options.csv == "-";
    if (!options.quiet && !files->csv_to_standard_output) print_input_summary(model, output);
    stream_write_out(output);

    const std::int64_t point_count = check_frequency_grid(model, errors);
    if (point_count == 0 || !open_run_files(options, *files, errors)) return 1;
    sweep_grid(model, point_count, [&files](const sweep_point& point, const point_values& values) {
        if (files->with_result_files) write_result_lines(files->table, point, values);
        if (files->with_csv) write_csv_row(files->csv, point, values);
    });
    const bool written = close_run_files(*files);
    return written && stream_write_out(output) && output.failure == 0 ? 0 : 1;
}

}  // namespace sdof_frf
