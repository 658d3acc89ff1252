#include "plot/result_reading.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string_view>

#include "platform/result_file.h"
#include "results/csv_table.h"
#include "results/result_line.h"
#include "stream/message_text.h"
#include "text/e_style_6.h"

namespace sdof_frf {

namespace {

namespace fs = std::filesystem;

// What a message shows of a line that is not a result line.
constexpr std::size_t shown_line_length = 60;

bool exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// Opens a result file; false, after a message naming it, when it cannot be read or a run
// still holds it.
bool open_result_file(const std::string& path, line_reader& reader, const error_channel& errors)
{
    if (!open_line_reader(path, reader, errors)) return false;
    // A run that holds the file has not finished it: its lines would be cut short.
    if (result_file_being_written(reader.descriptor)) {
        close_line_reader(reader);
        report_error(errors, {shown_safely(path), ": still being written by a running sdof_frf"});
        return false;
    }
    if (!has_more(reader)) {
        if (reader.read_error != 0)
            report_unreadable(errors, reader);
        else
            report_error(errors, {shown_safely(path), ": holds no result line"});
        close_line_reader(reader);
        return false;
    }
    return true;
}

// The first and the last frequency of a file's lines, and how many there are, in a pass of its
// own: the thinning needs the count before the first point.
bool survey_result_file(const std::string& path, run_reader& run, const error_channel& errors)
{
    line_reader reader;
    if (!open_line_reader(path, reader, errors)) return false;
    std::string_view line;
    line_outcome outcome;
    std::array<char, longest_result_line> last{};
    std::size_t last_length = 0;
    auto frequency_of = [](std::string_view text) {
        double value = 0.0;
        const std::size_t lead = result_line_lead_length(text);
        return lead > 2 && parse_result_values(text.substr(1, lead - 1), &value, 1) ? value : 0.0;
    };
    while ((outcome = next_line(reader, line)) == line_outcome::line) {
        if (reader.lines_read == 1) run.first_frequency = frequency_of(line);
        last_length = std::min(line.size(), last.size());
        std::copy_n(line.data(), last_length, last.data());
    }
    run.last_frequency = frequency_of(std::string_view(last.data(), last_length));
    run.line_count = reader.lines_read;
    close_line_reader(reader);
    if (outcome == line_outcome::error) {
        report_unreadable(errors, reader);
        return false;
    }
    return true;
}

// The functions whose two result files stand in the folder; false, after a message, when one
// stands without the other.
bool find_result_files(run_reader& run, const error_channel& errors)
{
    for (transfer_function function : all_transfer_functions) {
        const std::string complex = run.folder + "/" + result_file_name(function, result_form::complex);
        const std::string polar = run.folder + "/" + result_file_name(function, result_form::magnitude_phase);
        const bool has_complex = exists(complex), has_polar = exists(polar);
        if (has_complex != has_polar) {
            report_error(errors, {shown_safely(has_complex ? polar : complex), ": cannot be read: No such file or directory"});
            return false;
        }
        run.present[index_of(function)] = has_complex;
    }
    return true;
}

bool open_result_files(run_reader& run, const error_channel& errors)
{
    bool surveyed = false;
    for (output_slot slot : all_output_slots) {
        if (!run.present[index_of(function_in(slot))]) continue;
        const std::string path = run.folder + "/" + result_file_name(slot);
        if (!open_result_file(path, run.files[index_of(slot)], errors)) return false;
        if (!surveyed && !survey_result_file(path, run, errors)) return false;
        surveyed = true;
    }
    return true;
}

// The table's columns: frequency_hz first, then each function's four in catalogue order, as
// sdof_frf_run writes them. False, after a message, for any other header.
bool find_table_columns(run_reader& run, const error_channel& errors)
{
    const std::vector<std::string>& header = run.table.header;
    const char* parts[csv_values_per_function] = {"_real", "_imag", "_magnitude", "_phase_deg"};
    bool known = !header.empty() && header.front() == "frequency_hz";
    for (std::size_t column = 1; known && column < header.size(); column += csv_values_per_function) {
        transfer_function function;
        const std::string& first = header[column];
        known = first.ends_with(parts[0]) && column + csv_values_per_function <= header.size() &&
                function_named(std::string_view(first).substr(0, first.size() - 5), function) &&
                !run.present[index_of(function)];
        for (int part = 1; known && part < csv_values_per_function; ++part)
            known = header[column + static_cast<std::size_t>(part)] == std::string(entry_of(function).name) + parts[part];
        if (known) {
            run.present[index_of(function)] = true;
            run.first_column[index_of(function)] = column;
        }
    }
    if (!known || header.size() < 1 + csv_values_per_function) {
        report_error(errors, {shown_safely(run.table.lines.path),
                              ": not a CSV table of sdof_frf_run (its header is not frequency_hz and the columns of its "
                              "functions)"});
        return false;
    }
    return true;
}

enum class row_outcome { row, end, problem };

// The next row's frequency and values; `problem` after a message.
row_outcome read_table_row(run_reader& run, result_point& point, const error_channel& errors)
{
    const table_row row = next_table_row(run.table, errors);
    if (row == table_row::end) return row_outcome::end;
    if (row == table_row::problem) return row_outcome::problem;
    if (run.table.fields.size() != run.table.header.size()) {
        report_error(errors, {table_place(run.table), "holds ", std::to_string(run.table.fields.size()),
                              " values, the header names ", std::to_string(run.table.header.size())});
        return row_outcome::problem;
    }
    auto number = [&](std::size_t column, double& value) {
        if (read_table_number(run.table.fields[column], value) == field_reading::number) return true;
        report_error(errors, {table_place(run.table), "\"", shown_safely(run.table.fields[column]), "\" is not a number"});
        return false;
    };
    if (!number(0, point.frequency)) return row_outcome::problem;
    for (transfer_function function : all_transfer_functions) {
        if (!run.present[index_of(function)]) continue;
        const std::size_t column = run.first_column[index_of(function)];
        transfer_value& value = point.values[index_of(function)];
        if (!number(column, value.real) || !number(column + 1, value.imag) || !number(column + 2, value.magnitude) ||
            !number(column + 3, value.phase))
            return row_outcome::problem;
    }
    return row_outcome::row;
}

// Counts the table's rows in a pass of its own, with its first and last frequency.
bool survey_table(const std::string& path, run_reader& run, const error_channel& errors)
{
    run_reader survey;
    survey.present = run.present;
    survey.first_column = run.first_column;
    if (!open_number_table(path, survey.table, errors)) return false;
    result_point point;
    row_outcome outcome;
    std::size_t rows = 0;
    while ((outcome = read_table_row(survey, point, errors)) == row_outcome::row) {
        if (rows++ == 0) run.first_frequency = point.frequency;
        run.last_frequency = point.frequency;
    }
    close_number_table(survey.table);
    run.line_count = rows;
    if (outcome == row_outcome::problem) return false;
    if (rows == 0) {
        report_error(errors, {shown_safely(path), ": holds no row"});
        return false;
    }
    return true;
}

bool open_table(const std::string& path, run_reader& run, const error_channel& errors)
{
    run.from_table = true;
    if (!open_number_table(path, run.table, errors)) return false;
    return find_table_columns(run, errors) && survey_table(path, run, errors);
}

// The table of a folder without result files: the one its description names, or its one CSV.
std::string table_in(const std::string& folder, const std::optional<run_description>& description)
{
    if (description && !description->csv.empty()) {
        const std::string named = folder + "/" + fs::path(description->csv).filename().string();
        if (exists(named)) return named;
    }
    std::string found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".csv") continue;
        if (!found.empty()) return {};  // more than one: which is meant is unknown
        found = entry.path().string();
    }
    return found;
}

// The value as the result files print it: 7 digits.
double as_printed(double value)
{
    char text[longest_result_value + 1];
    double printed = 0.0;
    return parse_result_value(std::string_view(text, e_style_6_text(value, text)), printed) ? printed : value;
}

// A description is the run's when its grid is the files': as many points, the same first and
// last frequency (as the result files print them).
bool describes(const run_description& description, const run_reader& run)
{
    auto same = [&run](double described, double read) {
        return run.from_table ? described == read : as_printed(described) == read;
    };
    return description.points == run.line_count && same(description.from, run.first_frequency) &&
           same(description.to, run.last_frequency);
}

// Whether the description names every result file drawn (a description of a run that wrote
// other files, or none, says nothing of them).
bool names_the_files(const run_description& description, const run_reader& run)
{
    for (transfer_function function : all_transfer_functions) {
        if (!run.present[index_of(function)]) continue;
        for (result_form form : {result_form::complex, result_form::magnitude_phase}) {
            const std::string name(result_file_name(function, form));
            if (std::find(description.files.begin(), description.files.end(), name) == description.files.end())
                return false;
        }
    }
    return true;
}

// What the files show of the system, to hold a description against: the static stiffness, the
// non-dimensional compliance over the compliance at any line; fn and ζ (or η) from the line
// nearest resonance, where 1/H = 1 − r² + 2iζr (or + iη) gives them to the files' 7 digits.
struct shown_system {
    bool known = false;
    double stiffness = 0.0, natural_frequency = 0.0, damping = 0.0;  // damping: 2ζr/2r = ζ, or η
};

shown_system system_shown(const run_reader& run, bool loss_factor)
{
    shown_system shown;
    line_reader nd, compliance;
    const error_channel quiet{-1, "", ""};
    const std::string folder = run.folder + "/";
    if (!open_line_reader(folder + std::string(result_file_name(transfer_function::nd_compliance, result_form::complex)), nd, quiet) ||
        !open_line_reader(folder + std::string(result_file_name(transfer_function::compliance, result_form::complex)), compliance, quiet)) {
        close_line_reader(nd);
        return shown;
    }
    std::string_view nd_line, compliance_line;
    double best = INFINITY;
    while (next_line(nd, nd_line) == line_outcome::line && next_line(compliance, compliance_line) == line_outcome::line) {
        double h[3], c[3];
        if (!parse_result_line(nd_line, h) || !parse_result_line(compliance_line, c)) break;
        const std::complex<double> value(h[1], h[2]), per_force(c[1], c[2]);
        if (!(std::abs(value) > 0.0) || !std::isfinite(std::abs(value)) || !(std::abs(per_force) > 0.0) || !(h[0] > 0.0))
            continue;
        if (!shown.known) shown.stiffness = std::abs(value / per_force);
        const std::complex<double> inverse = 1.0 / value;
        const double r_squared = 1.0 - inverse.real();
        if (!(r_squared > 0.0) || std::fabs(r_squared - 1.0) >= best) continue;
        best = std::fabs(r_squared - 1.0);
        const double r = std::sqrt(r_squared);
        shown.known = true;
        shown.natural_frequency = h[0] / r;
        shown.damping = loss_factor ? inverse.imag() : inverse.imag() / (2.0 * r);
    }
    close_line_reader(nd);
    close_line_reader(compliance);
    return shown;
}

// The description states what the files show, within what 7 digits allow.
bool agrees_with_files(const run_description& description, const run_reader& run)
{
    if (run.from_table || !run.present[index_of(transfer_function::nd_compliance)] ||
        !run.present[index_of(transfer_function::compliance)])
        return true;
    const bool loss_factor = std::isfinite(description.loss_factor);
    const shown_system shown = system_shown(run, loss_factor);
    if (!shown.known) return true;
    auto near = [](double stated, double seen) {
        return std::fabs(stated - seen) <= 1e-4 * std::fabs(stated) + 1e-6;
    };
    const double damping = loss_factor ? description.loss_factor : description.damping_ratio;
    return near(description.stiffness, shown.stiffness) && near(description.natural_frequency, shown.natural_frequency) &&
           (!std::isfinite(damping) || near(damping, shown.damping));
}

void read_description(run_reader& run, const error_channel& errors)
{
    // A table's own description stands beside it (TABLE.json); the folder's describes result files.
    const std::string own = run.given + ".json";
    const bool table_alone = run.from_table && fs::is_regular_file(run.given);
    std::string path = run.folder + "/sdof_frf_run.json";
    run_description description;
    if (run.from_table && read_run_description(own, description)) {
        path = own;
    } else if (!read_run_description(path, description)) {
        return;
    } else if (table_alone && fs::path(run.given).filename() != fs::path(description.csv).filename()) {
        return;  // beside a table given by itself, a description of another table says nothing of it
    }
    if (describes(description, run) && (run.from_table || names_the_files(description, run)) &&
        agrees_with_files(description, run)) {
        run.description = description;
        return;
    }
    report_error(errors, {"note: ", shown_safely(path), " does not describe the files beside it (their grid, their "
                          "names or the system they show differ: another run has written them since); it is left aside"});
}

}  // namespace

bool open_run(const std::string& given, run_reader& run, const error_channel& errors)
{
    run.given = given;
    std::error_code error;
    if (fs::is_regular_file(given, error)) {
        run.folder = fs::path(given).has_parent_path() ? fs::path(given).parent_path().string() : ".";
        if (!open_table(given, run, errors)) return false;
    } else {
        run.folder = given;
        if (!find_result_files(run, errors)) return false;
        bool any = false;
        for (bool present : run.present) any = any || present;
        if (any) {
            if (!open_result_files(run, errors)) return false;
        } else {
            std::optional<run_description> description;
            if (run_description found; read_run_description(given + "/sdof_frf_run.json", found)) description = found;
            const std::string table = table_in(given, description);
            // The table stands in its folder, its description beside it.
            if (table.empty()) {
                report_error(errors, {shown_safely(given), ": holds no result files of sdof_frf and no one CSV table "
                                      "of sdof_frf_run"});
                return false;
            }
            if (!open_table(table, run, errors)) return false;
            run.given = table;  // a description beside it names it
        }
    }
    read_description(run, errors);
    run.given = given;
    return true;
}

namespace {

void report_not_from_one_run(const error_channel& errors, const line_reader& file, const line_reader& first)
{
    report_error(errors, {shown_safely(file.path), " has ", std::to_string(file.lines_read), " lines, ",
                          shown_safely(first.path), " has ", std::to_string(first.lines_read),
                          ": the files are not from one run"});
}

std::size_t count_remaining_lines(line_reader& reader)
{
    std::string_view line;
    std::size_t count = 0;
    while (next_line(reader, line) == line_outcome::line) ++count;
    return count;
}

read_outcome read_result_files_point(run_reader& run, result_point& point, const error_channel& errors)
{
    std::string_view lead;  // the frequency's text, with its blanks, in the first file
    line_reader* first = nullptr;
    for (output_slot slot : all_output_slots) {
        const transfer_function function = function_in(slot);
        if (!run.present[index_of(function)]) continue;
        line_reader& file = run.files[index_of(slot)];
        std::string_view line;
        const line_outcome outcome = next_line(file, line);
        if (outcome == line_outcome::error) {
            report_unreadable(errors, file);
            return read_outcome::problem;
        }
        if (outcome == line_outcome::end) {
            if (first) {
                report_not_from_one_run(errors, file, *first);
                return read_outcome::problem;
            }
            // The first file has ended: so must every other.
            for (output_slot other : all_output_slots) {
                if (!run.present[index_of(function_in(other))] || other == slot) continue;
                line_reader& rest = run.files[index_of(other)];
                if (count_remaining_lines(rest) != 0) {
                    report_not_from_one_run(errors, rest, file);
                    return read_outcome::problem;
                }
            }
            return read_outcome::end;
        }
        // The frequency is read from the first file; every other must hold the same text.
        double values[3];
        const bool same_frequency = first && line.starts_with(lead);
        const bool parsed = same_frequency ? parse_result_values(line.substr(lead.size()), values + 1, 2)
                                           : parse_result_line(line, values);
        if (!parsed) {
            report_error(errors, {shown_safely(file.path), ", line ", std::to_string(file.lines_read),
                                  ": not a result line: \"", shown_safely(line.substr(0, shown_line_length)), "\""});
            return read_outcome::problem;
        }
        if (!first) {
            first = &file;
            lead = line.substr(0, result_line_lead_length(line));
            point.frequency = values[0];
        } else if (!same_frequency) {
            report_error(errors, {shown_safely(file.path), ", line ", std::to_string(file.lines_read),
                                  ": its frequency differs from ", shown_safely(first->path),
                                  ": the files are not from one run"});
            return read_outcome::problem;
        }
        transfer_value& value = point.values[index_of(function)];
        if (form_in(slot) == result_form::complex) {
            value.real = values[1];
            value.imag = values[2];
        } else {
            value.magnitude = values[1];
            value.phase = values[2];
        }
    }
    return read_outcome::point;
}

}  // namespace

read_outcome read_run_point(run_reader& run, result_point& point, const error_channel& errors)
{
    if (!run.from_table) return read_result_files_point(run, point, errors);
    switch (read_table_row(run, point, errors)) {
    case row_outcome::row: return read_outcome::point;
    case row_outcome::end: return read_outcome::end;
    case row_outcome::problem: break;
    }
    return read_outcome::problem;
}

void close_run(run_reader& run)
{
    for (line_reader& file : run.files) close_line_reader(file);
    close_number_table(run.table);
}

}  // namespace sdof_frf
