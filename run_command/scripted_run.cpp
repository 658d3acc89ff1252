#include "run_command/scripted_run.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "model/input_summary.h"
#include "platform/file_identity.h"
#include "platform/start_up_settings.h"
#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/csv_table.h"
#include "results/output_file_table.h"
#include "results/result_record.h"
#include "stream/message_text.h"
#include "stream/replaced_output.h"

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
        // Made by this call, or by another run meanwhile: only the first is this run's to remove.
        const bool made_here = fs::create_directory(*path, error);
        if (error) {
            report_system_error(errors, {"cannot make the folder ", shown_safely(path->string()), ": "}, error.value());
            return false;
        }
        if (made_here) made.paths.push_back(*path);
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

// Two paths name one file: the same file where both exist (another spelling, a hard or a
// symbolic link), the same normalised path where they do not yet.
bool same_file(const std::string& a, const std::string& b)
{
    const file_identity first = identify_file(a), second = identify_file(b);
    if (first.exists || second.exists) return first == second;
    std::error_code error;
    auto normalised = [&error](const std::string& path) {
        return fs::weakly_canonical(fs::absolute(place_behind_links(path), error), error);
    };
    return normalised(a) == normalised(b);
}

// The CSV table may not be one of the result files: both would write one file. Exit status 2,
// after a message, when it is.
int check_outputs_apart(const run_options& options, const error_channel& errors)
{
    if (options.only_csv || options.csv.empty() || options.csv == "-") return 0;
    for (output_slot slot : all_output_slots) {
        const std::string result = options.folder + "/" + result_file_name(slot);
        if (same_file(options.csv, result)) {
            report_error(errors, {"--csv ", shown_safely(options.csv), " would be the result file ",
                                  shown_safely(result), " of this run"});
            return exit_bad_command_line;
        }
    }
    return 0;
}

// Where the run's output goes, all of it opened and locked before the sweep.
struct run_files {
    bool with_result_files;
    output_file_table table{};
    bool with_csv;
    bool csv_to_standard_output;
    int standard_output;  // -1 when the caller left it closed
    locked_output csv_file;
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
    std::vector<locked_output*> outputs;
    if (files.with_result_files) outputs = name_output_files(files.table, options.folder);
    if (files.with_csv && !files.csv_to_standard_output) {
        files.csv_file.path = options.csv;
        outputs.push_back(&files.csv_file);
    }
    if (!open_locked_outputs(outputs, errors) || !empty_locked_outputs(outputs, errors)) {
        remove_folders(files.folders);
        return false;
    }
    if (files.with_result_files) attach_output_streams(files.table, errors);
    if (files.with_csv) {
        const int descriptor = files.csv_to_standard_output ? files.standard_output : files.csv_file.file.descriptor;
        const char* name = files.csv_to_standard_output ? "standard output" : files.csv_file.path.c_str();
        attach_stream(files.csv, descriptor, name, false, errors, line_end_style::lf);
        files.csv.quiet_when_reader_leaves = files.csv_to_standard_output;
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
    if (int refused = check_outputs_apart(options, errors)) return refused;
    const system_parameters model = model_of(options);
    auto files = std::make_unique<run_files>();
    files->with_result_files = !options.only_csv;
    files->with_csv = !options.csv.empty();
    files->csv_to_standard_output = options.csv == "-";
    files->standard_output = output.descriptor;
    if (!options.quiet && !files->csv_to_standard_output)
        print_input_summary(model, output, summary_labels::dimensionless);
    stream_write_out(output);

    const std::int64_t point_count = check_frequency_grid(model, errors, message_numbers::plain);
    if (point_count == 0 || !open_run_files(options, *files, errors)) return exit_failure;
    bool table_wanted = files->with_csv;
    sweep_grid(model, point_count, [&files, &table_wanted](const sweep_point& point, const point_values& values) {
        if (files->with_result_files) write_result_lines(files->table, point.frequency, values);
        if (table_wanted) {
            write_csv_row(files->csv, point.frequency, values);
            // A reader that has gone wants no more rows; the result files are still completed.
            table_wanted = !reader_has_left(files->csv);
        }
        return files->with_result_files || table_wanted;
    });
    const bool written = close_run_files(*files);
    const bool summary_written = stream_write_out(output) && output.failure == 0;
    if (reader_has_left(files->csv) || reader_has_left(output)) end_as_broken_pipe();
    return written && summary_written ? exit_success : exit_failure;
}

}  // namespace sdof_frf
