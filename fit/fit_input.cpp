#include "fit/fit_input.h"

#include <filesystem>

#include "formats/mat_file.h"
#include "formats/uff58.h"
#include "stream/line_reader.h"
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

// A MATLAB file and a result file by their names; a universal file by its name or by how it
// starts, looked at on the reader that then reads it (a pipe is read once).
input_kind kind_of(const std::string& path, line_reader* reader)
{
    if (has_extension(path, ".mat")) return input_kind::mat_file;
    if (has_extension(path, ".uff") || has_extension(path, ".unv")) return input_kind::universal_file;
    if (result_file_kind_of(path)) return input_kind::result_file;
    if (reader && starts_as_universal_file(*reader)) return input_kind::universal_file;
    return input_kind::table;
}

// An option that picks from one kind of input does not go with another: exit status 2 after a
// message, 0 when none is out of place.
int check_options_fit(const fit_options& options, input_kind kind, const error_channel& errors)
{
    const bool table_options = !options.table.columns.frequency.empty() || options.table.form || options.table.phase ||
                               options.table.frequency != frequency_unit::hz || options.table.dialect.delimiter ||
                               options.table.dialect.decimal_comma;
    const char* misplaced = nullptr;
    if (table_options && kind != input_kind::table)
        misplaced = "--columns, --form, --phase-unit, --frequency-unit, --delimiter and --decimal-comma go with a table";
    else if (options.variables && kind != input_kind::mat_file) misplaced = "--mat-variables goes with a MATLAB file";
    else if (options.record && kind != input_kind::universal_file) misplaced = "--record goes with a universal file";
    if (!misplaced) return exit_success;
    report_usage_error(fit_command_spec(), errors, {misplaced, ", and ", shown_safely(options.input), " is none"});
    return exit_bad_command_line;
}

reading_outcome read_by_kind(const fit_options& options, input_kind kind, line_reader& reader, measured_frf& measured,
                             value_form& form, const error_channel& errors)
{
    switch (kind) {
    case input_kind::mat_file: return read_measured_mat(options.input, options.variables, measured, errors);
    case input_kind::universal_file: return read_measured_uff58(reader, options.record, measured, errors);
    case input_kind::result_file: {
        const result_file_kind result = *result_file_kind_of(options.input);
        if (result.form == result_form::magnitude_phase) form = value_form::magnitude_phase;
        return read_measured_result_file(reader, result.function, result.form, measured, errors);
    }
    case input_kind::table: return read_measured_table(reader, options.table, options.function, measured, form, errors);
    }
    return reading_outcome::bad_input;
}

}  // namespace

int read_fit_input(const fit_options& options, measured_frf& measured, value_form& form, const error_channel& errors)
{
    const std::string& path = options.input;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        report_error(errors, {shown_safely(path), ": is a folder, not a file to fit"});
        return exit_failure;
    }
    form = value_form::real_imag;
    // Every input but a MATLAB file (which libmatio opens by its name) is opened once, and its
    // kind told from its name or its first bytes.
    line_reader reader;
    const bool mat = has_extension(path, ".mat");
    if (mat && path == "-") {
        report_usage_error(fit_command_spec(), errors, {"a MATLAB file is read by its name, not from standard input"});
        return exit_bad_command_line;
    }
    if (!mat && !open_line_reader(path, reader, errors)) return exit_failure;
    const input_kind kind = kind_of(path, mat ? nullptr : &reader);
    int status = check_options_fit(options, kind, errors);
    if (status == exit_success) {
        const reading_outcome outcome = read_by_kind(options, kind, reader, measured, form, errors);
        status = status_of(outcome);
    }
    close_line_reader(reader);
    if (status != exit_success) return status;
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
    if (measured.real_only) {
        report_error(errors, {shown_safely(path), measured.record ? ", record " + std::to_string(*measured.record) : "",
                              " holds real values only: a frequency response to fit is complex (real and imaginary "
                              "parts, or magnitude and phase)"});
        return exit_failure;
    }
    // The input's own units, where its labels tell them, stand against --units.
    if (measured.unit_system && options.unit_system && *measured.unit_system != *options.unit_system) {
        report_usage_error(fit_command_spec(), errors, {"--units ", name_of(*options.unit_system), ": ", shown_safely(path),
                                                        " is labelled in ", name_of(*measured.unit_system), " units"});
        return exit_bad_command_line;
    }
    return exit_success;
}

}  // namespace sdof_frf
