#include "run_command/scripted_run.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <array>
#include <memory>
#include <vector>

#include "model/input_summary.h"
#include "platform/descriptor_io.h"
#include "platform/start_up_settings.h"
#include "response/frequency_grid.h"
#include "response/frequency_sweep.h"
#include "results/csv_table.h"
#include "results/output_file_table.h"
#include "results/result_record.h"
#include "run_command/characteristic_report.h"
#include "run_command/run_description.h"
#include "run_command/run_grid.h"
#include "run_command/uff_export.h"
#include "stream/message_text.h"
#include "stream/print_formatted.h"
#include "stream/replaced_output.h"
#include "text/message_number.h"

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

// What a file named by an option would also be: another output of the run.
struct other_output {
    std::string path;
    std::string_view what;  // "result file ", "description ", "table "
};

// The CSV table and the universal file may not be one of the result files, the description or
// each other: two outputs would write one file. Exit status 2, after a message, when they are.
int check_outputs_apart(const run_options& options, const error_channel& errors)
{
    std::vector<other_output> others;
    if (writes_result_files(options))
        for (output_slot slot : all_output_slots)
            if (options.functions.contains(function_in(slot)))
                others.push_back({options.folder + "/" + result_file_name(slot), "result file "});
    if (const std::string description = description_path(options); !description.empty()) {
        others.push_back({description, "description "});
        if (!options.frequencies.empty()) others.push_back({frequencies_copy_path(description), "copy of the frequencies "});
    }
    const auto apart = [&](std::string_view option, const std::string& path) {
        if (path.empty() || path == "-") return true;
        for (const other_output& other : others) {
            if (names_same_file(path, other.path)) {
                report_error(errors, {option, " ", shown_safely(path), " would be the ", other.what,
                                      shown_safely(other.path), " of this run"});
                return false;
            }
        }
        return true;
    };
    if (!apart("--csv", options.csv)) return exit_bad_command_line;
    if (!options.csv.empty() && options.csv != "-") others.push_back({options.csv, "table "});
    return apart("--uff", options.uff) ? 0 : exit_bad_command_line;
}

// An earlier description (and the copy of its list) would describe files that this run
// replaces: they go before any of them is emptied (the file behind a link; the link stays).
// False after a message.
bool remove_earlier_description(const std::string& path, replaced_file_state& earlier, const error_channel& errors)
{
    earlier = state_of_replaced_file(place_behind_links(path));
    for (const std::string& each : {path, frequencies_copy_path(path)}) {
        std::error_code error;
        const std::string place = place_behind_links(each);
        if (fs::is_regular_file(place, error) && !fs::remove(place, error) && error) {
            report_system_error(errors, {"cannot remove the earlier description ", shown_safely(each), ": "}, error.value());
            return false;
        }
    }
    return true;
}

// The description or the copy of the list, written whole beside its place and put there; false
// after a message.
bool write_description(const std::string& path, const std::string& description, const replaced_file_state& earlier,
                       const error_channel& errors)
{
    replaced_output output;
    output.removed_earlier = earlier;
    return prepare_replaced_output(path, "the description", output, errors) == 0 &&
           write_replaced_output(output, description, errors) && put_output_in_place(output, "the description", errors);
}

// The CSV table or the universal file: a file of its own, or standard output.
struct side_output {
    bool wanted = false;
    bool to_standard_output = false;
    locked_output file;  // its path as the option gave it
    text_stream stream;  // LF line ends and bytes as they stand, on every platform
};

void name_side_output(side_output& output, const std::string& path)
{
    output.wanted = !path.empty();
    output.to_standard_output = path == "-";
    output.file.path = path;
}

// Points the stream at its file or at standard output, whose reader may leave as a filter's.
void attach_side_output(side_output& output, int standard_output, const error_channel& errors)
{
    const int descriptor = output.to_standard_output ? standard_output : output.file.file.descriptor;
    const char* name = output.to_standard_output ? "standard output" : output.file.path.c_str();
    attach_stream(output.stream, descriptor, name, false, errors, line_end_style::lf);
    output.stream.quiet_when_reader_leaves = output.to_standard_output;
}

// Where the run's output goes, all of it opened and locked before the sweep.
struct run_files {
    bool with_result_files;
    output_file_table table{};
    int standard_output;  // -1 when the caller left it closed
    side_output csv;
    side_output uff;
    std::string description;  // its path; empty when the run leaves none
    replaced_file_state earlier_description{};  // the one removed, whose mode the new one keeps
    made_folders folders;
};

// Everything opened, locked and then emptied, or nothing left behind; false after a message.
bool open_run_files(const run_options& options, run_files& files, const error_channel& errors)
{
    if ((files.with_result_files || options.folder_given) && !make_folder(options.folder, files.folders, errors)) {
        remove_folders(files.folders);
        return false;
    }
    std::vector<locked_output*> outputs;
    if (files.with_result_files) outputs = name_output_files(files.table, options.folder);
    for (side_output* side : {&files.csv, &files.uff})
        if (side->wanted && !side->to_standard_output) outputs.push_back(&side->file);
    if (!open_locked_outputs(outputs, errors)) {
        remove_folders(files.folders);
        return false;
    }
    if ((!files.description.empty() && !remove_earlier_description(files.description, files.earlier_description, errors)) ||
        !empty_locked_outputs(outputs, errors)) {
        abandon_outputs(outputs);
        remove_folders(files.folders);
        return false;
    }
    if (files.with_result_files) attach_output_streams(files.table, errors);
    for (side_output* side : {&files.csv, &files.uff})
        if (side->wanted) attach_side_output(*side, files.standard_output, errors);
    if (files.csv.wanted) {
        const std::string header = csv_header(csv_layout_of(options));
        stream_put_line_slowly(files.csv.stream, header.data(), header.size());
    }
    return true;
}

}  // namespace

csv_layout csv_layout_of(const run_options& options)
{
    csv_layout layout;
    layout.functions = options.functions;
    layout.unit_column = frequency_column_name(options.frequency_in);
    if (options.stated_excitation)
        for (response_quantity response : responses_of(options.stated_excitation->kind))
            layout.responses.emplace_back(entry_of(response).name);
    return layout;
}

std::vector<double> isolation_in_hertz(const run_options& options)
{
    std::vector<double> hertz;
    for (double frequency : options.isolation_at) hertz.push_back(in_hertz(frequency, options.frequency_in));
    return hertz;
}

characteristic_points run_characteristic_points(const run_options& options, const system_parameters& model,
                                                const frequency_grid& grid)
{
    characteristic_points points = characteristic_points_of(model, options.functions, isolation_in_hertz(options));
    for (isolation_point& at : points.isolation)
        at.outside_grid = at.frequency_hz < first_frequency(grid) || at.frequency_hz > last_frequency(grid);
    if (options.stated_excitation) {
        points.stated = options.stated_excitation;
        points.responses = largest_responses(*points.stated, model, first_frequency(grid), last_frequency(grid));
    }
    return points;
}

namespace {

// Writes out every file's text; true when all of it reached them, at any time since opening.
bool write_out_run_files(run_files& files)
{
    bool written = true;
    if (files.with_result_files) {
        for (output_file_entry& entry : files.table.entries)
            written = stream_write_out(entry.stream) && entry.stream.failure == 0 && written;
    }
    for (side_output* side : {&files.csv, &files.uff})
        if (side->wanted) written = stream_write_out(side->stream) && side->stream.failure == 0 && written;
    return written;
}

// Closes every file, which also gives up its lock; true when every close succeeded.
bool close_run_files(run_files& files)
{
    bool closed = !files.with_result_files || close_output_files(files.table);
    // Standard output stays open: the summary's stream shares it.
    for (side_output* side : {&files.csv, &files.uff})
        if (side->wanted && !side->to_standard_output) closed = stream_close(side->stream) && closed;
    return closed;
}

// The names of the result files the run wrote, in file order.
std::vector<std::string> written_file_names(const run_files& files)
{
    std::vector<std::string> names;
    if (files.with_result_files)
        for (output_slot slot : all_output_slots)
            if (files.table.functions.contains(function_in(slot))) names.emplace_back(result_file_name(slot));
    return names;
}

// Neighbouring frequencies whose seven-digit text in the result files is the same.
struct alike_frequencies {
    result_line_lead previous{};
    bool found = false;
    double first = 0.0;  // the frequency of the first that prints like the one before it
};

void note_alike(alike_frequencies& alike, const result_line_lead& lead, double frequency)
{
    if (!alike.found && lead.length == alike.previous.length &&
        std::memcmp(lead.text, alike.previous.text, lead.length) == 0) {
        alike.found = true;
        alike.first = frequency;
    }
    alike.previous = lead;
}

}  // namespace

int run_with_options(const run_options& options, text_stream& output, const error_channel& errors,
                     characteristic_points* points_out)
{
    if (int refused = check_outputs_apart(options, errors)) return refused;
    const system_parameters model = model_of(options);
    auto files = std::make_unique<run_files>();
    files->with_result_files = writes_result_files(options);
    files->table.functions = options.functions;
    name_side_output(files->csv, options.csv);
    name_side_output(files->uff, options.uff);
    files->standard_output = output.descriptor;
    files->description = description_path(options);
    const bool summary_wanted = !options.quiet && !files->csv.to_standard_output && !files->uff.to_standard_output;
    if (summary_wanted) print_input_summary(model, output, summary_labels::dimensionless);
    stream_write_out(output);

    std::vector<double> list;
    const frequency_grid grid = make_run_grid(options, model, list, errors);
    if (grid.point_count == 0) return exit_failure;
    const characteristic_points points = run_characteristic_points(options, model, grid);
    if (points_out != nullptr) *points_out = points;
    if (summary_wanted) print_text(output, characteristic_points_text(points, model.unit_system, options.frequency_in));
    stream_write_out(output);
    // The ASCII form holds each frequency with 6 digits: it is written only where those hold
    // the grid exactly.
    if (!options.uff.empty() && options.uff_form == uff58_form::ascii) {
        if (const std::optional<double> fault = ascii_abscissa_fault(grid)) {
            report_usage_error(run_command_spec(), errors,
                               {"--uff-form ascii holds each frequency with 6 digits, too few for ",
                                shortest_text(*fault), " Hz of this grid: use --uff-form binary, which holds them exactly"});
            return exit_bad_command_line;
        }
    }
    if (!open_run_files(options, *files, errors)) return exit_failure;
    bool table_wanted = files->csv.wanted;
    alike_frequencies alike;
    const csv_layout layout = csv_layout_of(options);
    function_set swept = options.functions;
    if (options.stated_excitation)
        for (transfer_function function : all_transfer_functions)
            if (functions_for(options.stated_excitation->kind).contains(function)) swept.has[index_of(function)] = true;
    std::int64_t point_index = 0;
    sweep_grid(model, grid, swept, [&](const sweep_point& point, const point_values& values) {
        if (files->with_result_files) {
            const result_line_lead lead = make_result_line_lead(point.frequency);  // once for every file's line
            write_result_lines(files->table, lead, values);
            note_alike(alike, lead, point.frequency);
        }
        if (table_wanted) {
            std::array<double, csv_values_per_response * responses_per_excitation> pairs{};
            if (options.stated_excitation) {
                response_values responses;
                form_responses(*options.stated_excitation, model, point, values, responses);
                for (std::size_t i = 0; i < responses.size(); ++i) {
                    pairs[2 * i] = responses[i].amplitude;
                    pairs[2 * i + 1] = responses[i].phase;
                }
            }
            write_csv_row(files->csv.stream, layout, point.frequency, frequency_in_unit_at(grid, point_index), values, pairs);
            // A reader that has gone wants no more rows; the result files are still completed.
            table_wanted = !reader_has_left(files->csv.stream);
        }
        ++point_index;
        return files->with_result_files || table_wanted;
    });
    // The universal file holds one function after another: the grid is swept again for each.
    if (files->uff.wanted) {
        write_uff_records(files->uff.stream, options.uff_form, model, grid, options.functions);
        if (options.stated_excitation)
            write_uff_response_records(files->uff.stream, options.uff_form, model, grid, *options.stated_excitation);
    }
    // The description goes into place while the run still holds its files, and only when all
    // of them are whole.
    bool succeeded = write_out_run_files(*files);
    bool described = false;
    const std::string copy = options.frequencies.empty() || files->description.empty()
                                 ? std::string()
                                 : frequencies_copy_path(files->description);
    if (succeeded && !copy.empty()) succeeded = write_description(copy, frequencies_copy_text(list), {}, errors);
    if (succeeded && !files->description.empty())
        succeeded = described =
            write_description(files->description, describe_run(options, model, grid, written_file_names(*files), copy, points),
                              files->earlier_description, errors);
    if (!close_run_files(*files) && described) {
        std::error_code ignored;
        for (const std::string& each : {files->description, copy})
            if (!each.empty()) fs::remove(place_behind_links(each), ignored);
    }
    succeeded = succeeded && files->csv.stream.failure == 0 && files->uff.stream.failure == 0;
    for (const output_file_entry& entry : files->table.entries) succeeded = succeeded && entry.stream.failure == 0;
    if (alike.found) {
        const std::string shown = shortest_text(alike.first);
        report_error(errors, {"note: neighbouring frequencies of this grid print alike in the result files, whose "
                              "numbers have 7 digits (first at ", shown, " Hz); the CSV table holds them exactly"});
    }
    const bool summary_written = stream_write_out(output) && output.failure == 0;
    if (reader_has_left(files->csv.stream) || reader_has_left(files->uff.stream) || reader_has_left(output))
        end_as_broken_pipe();
    return succeeded && summary_written ? exit_success : exit_failure;
}

}  // namespace sdof_frf
