#include "fit/fit_input.h"

#include <filesystem>

#include "formats/mat_file.h"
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

}  // namespace

int read_fit_input(const fit_options& options, measured_frf& measured, const error_channel& errors)
{
    const std::string& path = options.input;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        report_error(errors, {shown_safely(path), ": is a folder, not a file to fit"});
        return exit_failure;
    }
    reading_outcome outcome;
    if (has_extension(path, ".mat")) {
        outcome = read_measured_mat(path, options.variables, measured, errors);
    } else if (const std::optional<result_file_kind> kind = result_file_kind_of(path)) {
        outcome = read_measured_result_file(path, kind->function, kind->form, measured, errors);
    } else {
        outcome = read_measured_table(path, options.columns, options.function, measured, errors);
    }
    if (outcome != reading_outcome::read) return status_of(outcome);
    if (options.function) measured.function = options.function;
    if (!measured.function) {
        report_usage_error(fit_command_spec(), errors, {"--function is required: ", shown_safely(path),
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
