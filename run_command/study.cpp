/*
 * Runs every line of a table of systems as its own sdof_frf_run and writes one summary row per
 * line, in the table's order. run_study reads and checks the header, builds a study_plan of the
 * arguments every run shares and the summary's response columns, makes the study folder, opens the
 * replaced summary and writes its header line. It then runs work on jobs−1 threads plus the
 * calling one. Each worker takes a line under study_state's lock, runs it without the lock, then
 * under the lock files its row by sequence number and writes whatever rows are next. The summary
 * is put in place only after every worker has joined and no read error was kept.
 */
#include "run_command/study.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "results/csv_table.h"
#include "run_command/scripted_run.h"
#include "stream/line_reader.h"
#include "stream/message_text.h"
#include "stream/replaced_output.h"
#include "text/trimming.h"

namespace sdof_frf {

namespace {

// The options a line may give: the system, its grid and its excitation.
constexpr std::array<std::string_view, 16> line_options = {
    "--units", "--mass", "--stiffness", "--natural-frequency", "--damping-ratio", "--q", "--loss-factor",
    "--step", "--from", "--to", "--points-per-decade", "--force-amplitude", "--unbalance",
    "--base-acceleration", "--base-displacement", "--acceleration-unit",
};

// The options that are the study's own, not any one run's.
constexpr std::array<std::string_view, 5> study_options = {"--study", "--table", "--jobs", "--folder", "--quiet"};

// "natural_frequency" or "natural-frequency" as the option "--natural-frequency".
std::string option_of(std::string_view column)
{
    // Adds "--" and turns each underscore into a dash, leaving dashes as they are: "damping_ratio"
    // and "damping-ratio" both give "--damping-ratio". Nothing is checked here; is_study_column
    // compares the result with line_options.
    std::string option = "--";
    for (char c : column) option += c == '_' ? '-' : c;
    return option;
}

// The fields of a line split at its commas, each without the blanks around it.
std::vector<std::string> fields_of(std::string_view line)
{
    std::vector<std::string> fields;
    // Splits at every comma, with no quoting, so a line with n commas gives n+1 fields: "1, ,2"
    // gives {"1", "", "2"}, and a trailing comma gives a trailing empty field.
    for (;;) {
        const std::size_t comma = line.find(',');
        fields.emplace_back(trimmed_of_blanks(line.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

// Used both to find the header and to pass over data lines: blank, or '#' as the first character
// after the blanks.
bool is_skipped(std::string_view line)
{
    const std::string_view trimmed = trimmed_of_blanks(line);
    return trimmed.empty() || trimmed.front() == '#';
}

// An absent value becomes an empty field, which the summary reads as a point that does not exist.
std::string number_field(std::optional<double> value) { return value ? csv_number_field(*value) : std::string(); }

// A frequency of --isolation-at as a column's name shows it: "1480rpm", "50hz".
std::string frequency_tag(double value, frequency_unit unit)
{
    // The number as the CSV writes it, then the unit's symbol lowercased with every '/' dropped.
    std::string tag = number_field(value);
    for (const char* c = symbol_of(unit); *c != '\0'; ++c)
        if (*c != '/') tag += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return tag;
}

// columns and options run side by side, one entry per column; folder_column stays -1 when no
// column is named folder, and each line's folder is then line_N.
struct study_header {
    std::vector<std::string> columns;  // as the table names them
    std::vector<std::string> options;  // "--mass", …; empty for the folder's column
    int folder_column = -1;
};

// The summary's columns after the line's own values.
std::vector<std::string> point_columns(const run_options& base, const std::vector<std::string>& responses)
{
    // Must give the same columns, in the same order, as append_point_fields gives values: both
    // walk all_transfer_functions, skip functions not in base.functions and add the same keys, so
    // a column added here needs its value added there.
    std::vector<std::string> columns = {"derived_natural_frequency_hz", "derived_damping_ratio"};
    for (transfer_function function : all_transfer_functions) {
        if (!base.functions.contains(function)) continue;
        const std::string name(entry_of(function).name);
        for (const char* key : {"_peak_hz", "_peak_value"}) columns.push_back(name + key);
        if (has_half_power_points(function))
            for (const char* key : {"_half_power_low_hz", "_half_power_high_hz", "_bandwidth_hz", "_half_power_q"})
                columns.push_back(name + key);
        if (function == transfer_function::transmissibility) {
            columns.emplace_back("transmissibility_unity_hz");
            // Three columns per --isolation-at frequency, each tagged in base.frequency_in, so two
            // frequencies add six columns.
            for (double at : base.isolation_at) {
                const std::string tag = frequency_tag(at, base.frequency_in);
                for (const char* key : {"transmissibility_magnitude_at_", "transmissibility_isolation_percent_at_",
                                        "transmissibility_isolation_db_at_"})
                    columns.push_back(key + tag);
            }
        }
    }
    // Two columns per response name, in the order plan.responses holds them.
    for (const std::string& response : responses) {
        columns.push_back(response + "_largest");
        columns.push_back(response + "_largest_hz");
    }
    return columns;
}

// The values of those columns for one run; `points` null for a run that failed.
void append_point_fields(std::vector<std::string>& row, const run_options& base, const std::vector<std::string>& responses,
                         const system_parameters* model, const characteristic_points* points)
{
    // For a failed run the model is null and every field is empty, but the count of fields still
    // matches the header, so the row lines up.
    row.push_back(model ? number_field(model->natural_frequency) : "");
    row.push_back(model ? number_field(model->damping_ratio) : "");
    for (transfer_function function : all_transfer_functions) {
        if (!base.functions.contains(function)) continue;
        const function_points* each = nullptr;
        // A linear search for the function's points; if a function were listed twice, the last
        // match would be used.
        if (points)
            for (const function_points& candidate : points->functions)
                if (candidate.function == function) each = &candidate;
        const auto& peak = each ? each->peak : std::nullopt;
        const auto& half = each ? each->half_power : std::nullopt;
        row.push_back(number_field(peak ? std::optional(peak->frequency_hz) : std::nullopt));
        row.push_back(number_field(peak ? std::optional(peak->value) : std::nullopt));
        if (has_half_power_points(function)) {
            // low_hz, bandwidth_hz and q are optional of their own, so a half-power pair may leave
            // some of these four fields empty while high_hz is filled.
            row.push_back(number_field(half ? half->low_hz : std::nullopt));
            row.push_back(number_field(half ? std::optional(half->high_hz) : std::nullopt));
            row.push_back(number_field(half ? half->bandwidth_hz : std::nullopt));
            row.push_back(number_field(half ? half->q : std::nullopt));
        }
        if (function == transfer_function::transmissibility) {
            row.push_back(number_field(points ? points->unity_hz : std::nullopt));
            for (std::size_t i = 0; i < base.isolation_at.size(); ++i) {
                // The index guard leaves the fields empty when the run holds fewer isolation
                // points than base.isolation_at, rather than reading past the vector.
                const isolation_point* at = points && i < points->isolation.size() ? &points->isolation[i] : nullptr;
                row.push_back(number_field(at ? std::optional(at->magnitude) : std::nullopt));
                row.push_back(number_field(at ? std::optional(at->isolation_percent) : std::nullopt));
                row.push_back(number_field(at ? std::optional(at->isolation_db) : std::nullopt));
            }
        }
    }
    for (const std::string& response : responses) {
        const largest_response* found = nullptr;
        if (points)
            for (const largest_response& each : points->responses)
                if (entry_of(each.quantity).name == response) found = &each;
        row.push_back(number_field(found ? found->largest : std::nullopt));
        row.push_back(number_field(found ? std::optional(found->largest_hz) : std::nullopt));
    }
}

// One line of the study, as read.
struct study_line {
    // Taken from the reader's count, so skipped and header lines are counted and the number
    // matches the file.
    std::size_t number = 0;  // in the file, from 1
    std::vector<std::string> values;
    std::string folder;
    // Set by take_line for a wrong field count, an empty folder name or a folder already taken;
    // run_line then reports it without running.
    std::string fault;  // why it cannot run at all, before it is tried
};

// One finished line: its row of the summary, and the message that said why it failed.
struct finished_line {
    std::string row;
    std::string message;  // empty for a line that ran
};

// What the threads share, under `lock`.
struct study_state {
    // Guards every member below; take_line and write_in_order run only while it is held.
    std::mutex lock;
    line_reader reader;
    // Set once, at the table's end or on a read error; later calls to take_line return false at
    // once, so every worker stops taking lines.
    bool reading_ended = false;
    int read_error = 0;
    // Normal form makes differently written names collide: with the study folder ".", the names
    // "run/../a" and "a" are both "a".
    std::set<std::string> folders;  // taken, as lexically normal paths
    // Lines are read and numbered under the lock, so sequence order is the file's order, faulted
    // lines included.
    std::size_t next_sequence = 0;
    // Rows that finished before an earlier line wait here, keyed by sequence, until next_to_write
    // reaches them.
    std::map<std::size_t, finished_line> waiting;  // finished before an earlier line
    std::size_t next_to_write = 0;
    text_stream* table = nullptr;
    bool any_failed = false;
};

// Filled before the threads start and only read afterwards, so workers use it without the lock.
struct study_plan {
    const run_options* base;
    study_header header;
    std::vector<std::string> base_arguments;  // each run's command line before the line's values
    std::vector<std::string> responses;       // the summary's response columns
    std::string study_folder;                 // where the runs' folders go
    std::vector<run_options::given_argument> files_in_folder;  // --csv and --uff: names in each run's folder
    const error_channel* errors;
};

// The next line to run, or false at the end of the table (or after a read error, kept).
bool take_line(study_state& state, const study_plan& plan, study_line& line, std::size_t& sequence)
{
    // Must be called under state.lock: it reads the shared reader and adds to the taken folders.
    for (;;) {
        if (state.reading_ended) return false;
        std::string_view text;
        const line_outcome outcome = next_line(state.reader, text);
        if (outcome != line_outcome::line) {
            state.reading_ended = true;
            // The error is kept for run_study to report after the threads join; lines already
            // taken still finish and get their rows.
            if (outcome == line_outcome::error) state.read_error = state.reader.read_error;
            return false;
        }
        if (is_skipped(text)) continue;
        line = study_line{};
        line.number = state.reader.lines_read;
        line.values = fields_of(text);
        const std::size_t expected = plan.header.columns.size();
        if (line.values.size() != expected) {
            line.fault = "has " + std::to_string(line.values.size()) + " fields where the header names " +
                         std::to_string(expected);
        } else {
            const int column = plan.header.folder_column;
            const std::string name = column >= 0 ? line.values[static_cast<std::size_t>(column)] : "line_" + std::to_string(line.number);
            if (name.empty()) {
                line.fault = "has no folder";
            } else {
                line.folder = (std::filesystem::path(plan.study_folder) / name).lexically_normal().string();
                // Folders are claimed in file order, so of two lines naming one folder the later
                // one is faulted.
                if (!state.folders.insert(line.folder).second)
                    line.fault = "names the folder " + shown_safely(line.folder) + " of an earlier line";
            }
        }
        // Every taken line, faulted or not, gets a sequence number, so the summary holds one row
        // per data line.
        sequence = state.next_sequence++;
        return true;
    }
}

// Runs one line: its command line read as sdof_frf_run reads one, then the run, its message
// kept for the summary.
finished_line run_line(const study_plan& plan, const study_line& line)
{
    std::vector<std::string> row = {std::to_string(line.number), csv_text_field(line.folder)};
    std::string message;
    run_options options;
    bool ran = false;
    characteristic_points points;
    if (!line.fault.empty()) {
        message = "line " + std::to_string(line.number) + " " + line.fault;
    } else {
        // The shared arguments first, then "--option=value" for each column, then the folder, the
        // files placed in it and --quiet.
        std::vector<std::string> arguments = plan.base_arguments;
        for (std::size_t i = 0; i < line.values.size(); ++i) {
            const std::string& option = plan.header.options[i];
            // The folder column has no option; its value reaches the run as --folder below.
            if (option.empty()) continue;
            // An empty field stops the line with this message instead of passing "--option=" to
            // the run.
            if (line.values[i].empty()) {
                message = "line " + std::to_string(line.number) + ": " + option + " has no value";
                break;
            }
            arguments.push_back(option + "=" + line.values[i]);
        }
        if (message.empty()) {
            arguments.push_back("--folder=" + line.folder);
            for (const run_options::given_argument& file : plan.files_in_folder)
                arguments.push_back(file.name + "=" + (std::filesystem::path(line.folder) / file.value).string());
            arguments.emplace_back("--quiet");
            // The first entry stands where a command's name would; the pointers point into
            // `arguments`, which is not changed while read_run_options and the run use them.
            std::vector<const char*> argv = {"sdof_frf_run"};
            for (const std::string& argument : arguments) argv.push_back(argument.c_str());
            std::string captured;
            // A copy of the channel per run, capturing into this line's own string, so threads
            // never share the text they capture.
            error_channel errors = *plan.errors;
            errors.captured = &captured;
            if (read_run_options(static_cast<int>(argv.size()), argv.data(), options, errors) ==
                command_line_verdict::run) {
                text_stream silent;  // a quiet run prints nothing
                // A line counts as run only when its options were accepted with the verdict to run
                // and the run returned exit_success; any other verdict leaves it failed.
                ran = run_with_options(options, silent, errors, &points) == exit_success;
            }
            if (!ran) {
                // The run's first line of message, without the command's name and the hint to --help.
                std::string_view first = captured;
                first = first.substr(0, first.find_first_of("\r\n"));
                const std::string_view prefix = plan.errors->command;
                if (first.starts_with(prefix) && first.substr(prefix.size()).starts_with(": "))
                    first.remove_prefix(prefix.size() + 2);
                message = "line " + std::to_string(line.number) + ": " + std::string(first);
            }
        }
    }
    row.push_back(ran ? "ok" : csv_text_field(message));
    for (std::size_t i = 0; i < plan.header.columns.size(); ++i)
        if (static_cast<int>(i) != plan.header.folder_column) row.push_back(i < line.values.size() ? csv_text_field(line.values[i]) : "");
    system_parameters model{};
    // The model is formed only for a line that ran; otherwise the options may be only partly read.
    if (ran) model = model_of(options);
    append_point_fields(row, *plan.base, plan.responses, ran ? &model : nullptr, ran ? &points : nullptr);
    finished_line finished;
    // Joined with commas as they stand; text fields were already quoted by csv_text_field.
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) finished.row += ',';
        finished.row += row[i];
    }
    finished.message = ran ? std::string() : message;
    return finished;
}

// Writes the finished lines that are next in the study's order; under the lock.
void write_in_order(study_state& state, const study_plan& plan)
{
    // Writes each consecutive sequence number present and stops at the first gap: with 1 and 2
    // waiting and next_to_write at 0, nothing is written, and when 0 arrives, 0, 1 and 2 are
    // written and next_to_write becomes 3.
    for (auto next = state.waiting.find(state.next_to_write); next != state.waiting.end();
         next = state.waiting.find(state.next_to_write)) {
        const finished_line& finished = next->second;
        // Written under the lock, so rows never interleave.
        stream_put_line_slowly(*state.table, finished.row.data(), finished.row.size());
        if (!finished.message.empty()) {
            state.any_failed = true;
            // Failures are reported in the table's order, each prefixed with the study's path.
            report_error(*plan.errors, {shown_safely(plan.base->study), " ", finished.message});
        }
        // `finished` refers into the map, so the entry is erased only after its row and message
        // are used.
        state.waiting.erase(next);
        ++state.next_to_write;
    }
}

void work(study_state& state, const study_plan& plan)
{
    // The lock is held only to take a line and to file its row; the run itself happens unlocked,
    // so runs overlap.
    for (;;) {
        study_line line;
        std::size_t sequence = 0;
        {
            std::lock_guard<std::mutex> guard(state.lock);
            if (!take_line(state, plan, line, sequence)) return;
        }
        finished_line finished = run_line(plan, line);
        std::lock_guard<std::mutex> guard(state.lock);
        // Sequence numbers are never reused, so the key is always new.
        state.waiting.emplace(sequence, std::move(finished));
        write_in_order(state, plan);
    }
}

// Reads the header: the first line that is not blank or a comment. Exit status 2 after a
// message for a column no run takes, one given twice, or one the command line gives too.
int read_header(study_state& state, const run_options& base, study_header& header, const error_channel& errors)
{
    std::string_view text;
    line_outcome outcome;
    // Skips blank and comment lines until the first line that counts, the end, or an error.
    while ((outcome = next_line(state.reader, text)) == line_outcome::line && is_skipped(text)) {
    }
    // An unreadable table is exit 1; a table with no header line is exit 2.
    if (outcome == line_outcome::error) {
        report_unreadable(errors, state.reader);
        return exit_failure;
    }
    if (outcome == line_outcome::end) {
        report_error(errors, {shown_safely(base.study), ": holds no header line naming its columns"});
        return exit_bad_command_line;
    }
    const std::string at = shown_safely(base.study) + " line " + std::to_string(state.reader.lines_read) + ": ";
    header.columns = fields_of(text);
    for (std::size_t i = 0; i < header.columns.size(); ++i) {
        const std::string& column = header.columns[i];
        // The folder column gets an empty option so that header.options stays index-aligned with
        // header.columns.
        const std::string option = column == "folder" ? std::string() : option_of(column);
        if (column == "folder") {
            if (header.folder_column >= 0) {
                report_error(errors, {at, "the column \"folder\" stands twice"});
                return exit_bad_command_line;
            }
            header.folder_column = static_cast<int>(i);
        } else if (!is_study_column(column)) {
            report_error(errors, {at, "the column \"", shown_safely(column),
                                  "\" is not one of folder, units, mass, stiffness, natural_frequency, damping_ratio, "
                                  "q, loss_factor, step, from, to, points_per_decade, force_amplitude, unbalance, "
                                  "base_acceleration, base_displacement, acceleration_unit"});
            return exit_bad_command_line;
        } else if (std::find(header.options.begin(), header.options.end(), option) != header.options.end()) {
            report_error(errors, {at, "the column of ", option, " stands twice"});
            return exit_bad_command_line;
        } else {
            // A column the command line already gives is refused, so no run would receive that
            // option twice.
            for (const run_options::given_argument& given : base.given_options)
                if (given.name == option) {
                    report_error(errors, {at, "the column of ", option, " is also given on the command line"});
                    return exit_bad_command_line;
                }
        }
        header.options.push_back(option);
    }
    return exit_success;
}

}  // namespace

bool is_study_column(std::string_view column)
{
    // Besides folder, only columns whose option is in line_options pass; the study's own options,
    // such as jobs, are refused.
    if (column == "folder") return true;
    const std::string option = option_of(column);
    return std::find(line_options.begin(), line_options.end(), option) != line_options.end();
}

int run_study(const run_options& options, text_stream& output, const error_channel& errors)
{
    // Workers take the state by reference; it lives until the end of this function, after they
    // have joined.
    auto state = std::make_unique<study_state>();
    if (!open_line_reader(options.study, state->reader, errors)) return exit_failure;
    // The runs' folders go under "." when --folder is not given.
    study_plan plan{&options, {}, {}, {}, options.folder_given ? options.folder : ".", {}, &errors};
    // The header's status, 1 or 2, is returned as it is, after the reader is closed.
    if (const int refused = read_header(*state, options, plan.header, errors)) {
        close_line_reader(state->reader);
        return refused;
    }
    for (const run_options::given_argument& given : options.given_options) {
        // The study's own options, --folder among them, are not passed to runs; each run's folder
        // comes from its line.
        if (std::find(study_options.begin(), study_options.end(), given.name) != study_options.end()) continue;
        // A run's table and universal file go into its own folder.
        if (given.name == "--csv" || given.name == "--uff") plan.files_in_folder.push_back(given);
        else plan.base_arguments.push_back(given.flag ? given.name : given.name + "=" + given.value);
    }
    // The response columns: of the excitation the command line states, or of each the table's
    // columns state.
    std::vector<excitation_kind> kinds;
    // The command line's excitation comes first, then each excitation whose option names a column,
    // in catalogue order, the entry's index taken as its excitation_kind; repeated response names
    // are kept once, at their first place.
    if (options.stated_excitation) kinds.push_back(options.stated_excitation->kind);
    for (std::size_t kind = 0; kind < excitation_entries.size(); ++kind)
        if (std::find(plan.header.options.begin(), plan.header.options.end(), excitation_entries[kind].option) !=
            plan.header.options.end())
            kinds.push_back(static_cast<excitation_kind>(kind));
    for (excitation_kind kind : kinds)
        for (response_quantity response : responses_of(kind)) {
            const std::string name(entry_of(response).name);
            if (std::find(plan.responses.begin(), plan.responses.end(), name) == plan.responses.end())
                plan.responses.push_back(name);
        }

    // The runs' common folder is made before they start: a run that fails takes away only the
    // folders it made, never one that the others are filling.
    std::error_code made;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(plan.study_folder, made);
    if (made) {
        report_system_error(errors, {"cannot make the folder ", shown_safely(plan.study_folder), ": "}, made.value());
        close_line_reader(state->reader);
        return exit_failure;
    }
    replaced_output summary;
    // "study.csv" when --table is not given.
    const std::string summary_path = options.study_table.empty() ? "study.csv" : options.study_table;
    if (const int refused = prepare_replaced_output(summary_path, "the study's table", summary, errors)) {
        close_line_reader(state->reader);
        return refused;
    }
    // If the output cannot be opened, what was prepared is discarded and the reader is closed.
    const int descriptor = open_replaced_output(summary, errors);
    if (descriptor < 0) {
        discard_replaced_output(summary);
        close_line_reader(state->reader);
        return exit_failure;
    }
    auto table = std::make_unique<text_stream>();
    attach_stream(*table, descriptor, summary.given.c_str(), false, errors, line_end_style::lf);
    state->table = table.get();
    // line, folder, status, the columns other than folder, then the point columns: the same order
    // in which run_line builds each row.
    std::string header_line = "line,folder,status";
    for (std::size_t i = 0; i < plan.header.columns.size(); ++i)
        if (static_cast<int>(i) != plan.header.folder_column) header_line += "," + csv_text_field(plan.header.columns[i]);
    for (const std::string& column : point_columns(options, plan.responses)) header_line += "," + column;
    stream_put_line_slowly(*table, header_line.data(), header_line.size());

    // hardware_concurrency may report 0, hence at least 1.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = options.jobs.value_or(static_cast<int>(processors));
    std::vector<std::thread> workers;
    // jobs−1 extra threads; with --jobs of 1 or less, no thread is started and every line runs on
    // this one.
    for (int i = 1; i < jobs; ++i) workers.emplace_back([&state, &plan] { work(*state, plan); });
    work(*state, plan);
    for (std::thread& worker : workers) worker.join();
    close_line_reader(state->reader);

    // Written only when the close succeeded and the stream recorded no failure.
    bool written = stream_close(*table) && table->failure == 0;
    // A kept read error discards the summary, rows already written included, and gives exit 1.
    if (state->read_error != 0) {
        state->reader.read_error = state->read_error;
        report_unreadable(errors, state->reader);
        discard_replaced_output(summary);
        return exit_failure;
    }
    // The summary replaces its target only when fully written; otherwise it is discarded and the
    // run exits 1.
    written = written ? put_output_in_place(summary, "the study's table", errors) : (discard_replaced_output(summary), false);
    stream_write_out(output);
    if (!written) return exit_failure;
    // Any failed line makes the exit status 1, though its summary is already in place.
    return state->any_failed ? exit_failure : exit_success;
}

}  // namespace sdof_frf
