#include "fit/fit_input.h"

#include <filesystem>

#include "formats/mat_file.h"
#include "formats/uff58.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

int status_of(reading_outcome outcome)
{
    switch (outcome) {
    case reading_outcome::read: return exit_success;
    case reading_outcome::bad_input: return exit_failure;
    case reading_outcome::bad_command_line: return exit_bad_command_line;
    }
    return exit_failure;
}

bool has_extension(const std::string& path, std::string_view extension)
{
    std::string found = std::filesystem::path(path).extension().string();
    for (char& c : found) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return found == extension;
}

enum class input_kind { table, result_file, mat_file, universal_file };

input_kind kind_of(const std::string& path)
{
    if (has_extension(path, ".mat")) return input_kind::mat_file;
    if (has_extension(path, ".uff") || has_extension(path, ".unv")) return input_kind::universal_file;
    if (result_file_kind_of(path)) return input_kind::result_file;
    // A universal file under another name starts as one; standard input is never read twice.
    if (path != "-" && looks_like_universal_file(path)) return input_kind::universal_file;
    return input_kind::table;
}

// An option that picks from one kind of input does not go with another: exit status 2 after a
// message, 0 when none is out of place.
int check_options_fit(const fit_options& options, input_kind kind, const error_channel& errors)
{
    const bool columns = !options.columns.frequency.empty();
    const char* misplaced = nullptr;
    if (columns && kind != input_kind::table) misplaced = "--columns goes with a table";
    else if (options.variables && kind != input_kind::mat_file) misplaced = "--mat-variables goes with a MATLAB file";
    else if (options.record && kind != input_kind::universal_file) misplaced = "--record goes with a universal file";
    if (!misplaced) return exit_success;
    report_usage_error(fit_command_spec(), errors, {misplaced, ", and ", shown_safely(options.input), " is none"});
    return exit_bad_command_line;
}

}  // namespace

int read_fit_input(const fit_options& options, measured_frf& measured, const error_channel& errors)
{
    const std::string& path = options.input;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        report_error(errors, {shown_safely(path), ": is a folder, not a file to fit"});
        return exit_failure;
    }
    const input_kind kind = kind_of(path);
    if (int refused = check_options_fit(options, kind, errors)) return refused;
    reading_outcome outcome = reading_outcome::bad_input;
    switch (kind) {
    case input_kind::mat_file: outcome = read_measured_mat(path, options.variables, measured, errors); break;
    case input_kind::universal_file: outcome = read_measured_uff58(path, options.record, measured, errors); break;
    case input_kind::result_file: {
        const result_file_kind result = *result_file_kind_of(path);
        outcome = read_measured_result_file(path, result.function, result.form, measured, errors);
        break;
    }
    case input_kind::table: outcome = read_measured_table(path, options.columns, options.function, measured, errors); break;
    }
    if (outcome != reading_outcome::read) return status_of(outcome);
    if (options.function) measured.function = options.function;
    if (!measured.function) {
        const std::string which = measured.note.empty() ? std::string() : " (" + measured.note + ")";
        report_usage_error(fit_command_spec(), errors, {"--function is required: ", shown_safely(path), which,
                                                        " does not tell what its data is (compliance, mobility, ...)"});
        return exit_bad_command_line;
    }
    if (!is_force_function(*measured.function)) {
        report_error(errors, {shown_safely(path), " holds ", entry_of(*measured.function).name,
                              ", a function of the base's motion: sdof_frf_fit fits the functions of a force on the mass"});
        return exit_failure;
    }
    return exit_success;
}

}  // namespace sdof_frf
