/*
 * Reads one measured frequency response from a file or standard input, picks a reader by the
 * input's kind, and checks what it read. read_measured_input opens a line reader once, except for
 * a MATLAB file, which is read by its name. kind_of then tells the kind from the name or from
 * bytes peeked on that same reader, so a pipe is not consumed. check_options_fit refuses options
 * that belong to another kind, and read_by_kind dispatches to the matching reader. After a
 * successful read, the request's function overrides the input's. Real-only data and unit labels
 * that disagree with --units are refused.
 */
#include "formats/measured_input.h"

#include <filesystem>

#include "formats/uff58.h"
#include "stream/line_reader.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Compares the extension with its leading dot, so ".mat" matches "x.MAT" but not "mat" or
// "x.mat.gz".
bool has_extension(const std::string& path, std::string_view extension)
{
    std::string found = std::filesystem::path(path).extension().string();
    // Lower-cases ASCII A–Z only; other bytes are compared as they stand.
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
    // Name-based kinds are tried before content sniffing, so a file whose name says ".uff" is
    // never looked into.
    if (result_file_kind_of(path)) return input_kind::result_file;
    // Only peeks at the first line, so the same reader still starts at the first byte for the
    // reader that follows.
    if (reader && starts_as_universal_file(*reader)) return input_kind::universal_file;
    return input_kind::table;
}

// An option that picks from one kind of input does not go with another: exit status 2 after a
// message, 0 when none is out of place.
reading_outcome check_options_fit(const measured_request& options, input_kind kind, const usage_refusal& refuse)
{
    // Any table option that differs from its default counts as given, including a frequency unit
    // other than Hz.
    const bool table_options = !options.table.columns.frequency.empty() || options.table.form || options.table.phase ||
                               options.table.frequency != frequency_unit::hz || options.table.dialect.delimiter ||
                               options.table.dialect.decimal_comma;
    const char* misplaced = nullptr;
    if (table_options && kind != input_kind::table)
        misplaced = "--columns, --form, --phase-unit, --frequency-unit, --delimiter and --decimal-comma go with a table";
    else if (options.variables && kind != input_kind::mat_file) misplaced = "--mat-variables goes with a MATLAB file";
    else if (options.record && kind != input_kind::universal_file) misplaced = "--record goes with a universal file";
    if (!misplaced) return reading_outcome::read;
    // The message reads, for example, "--record goes with a universal file, and data.csv is none".
    refuse({misplaced, ", and ", shown_safely(options.input), " is none"});
    return reading_outcome::bad_command_line;
}

reading_outcome read_by_kind(const measured_request& options, input_kind kind, line_reader& reader, measured_frf& measured,
                             value_form& form, const error_channel& errors)
{
    switch (kind) {
    case input_kind::mat_file: return read_measured_mat(options.input, options.variables, measured, errors);
    case input_kind::universal_file: return read_measured_uff58(reader, options.record, measured, errors);
    case input_kind::result_file: {
        // kind_of chose this kind only because result_file_kind_of returned a value for this path,
        // so dereferencing it here holds.
        const result_file_kind result = *result_file_kind_of(options.input);
        // Only a magnitude-and-phase result file changes `form`; otherwise it keeps the real_imag
        // set by the caller.
        if (result.form == result_form::magnitude_phase) form = value_form::magnitude_phase;
        return read_measured_result_file(reader, result.function, result.form, measured, errors);
    }
    case input_kind::table: return read_measured_table(reader, options.table, options.function, measured, form, errors);
    }
    return reading_outcome::bad_input;
}

}  // namespace

reading_outcome read_measured_input(const measured_request& options, const usage_refusal& refuse, measured_frf& measured,
                        value_form& form, const error_channel& errors)
{
    const std::string& path = options.input;
    std::error_code error;
    // Uses the error_code overload, so a path that cannot be examined raises no exception and is
    // left for the open to report.
    if (std::filesystem::is_directory(path, error)) {
        report_error(errors, {shown_safely(path), ": is a folder, not a file of measured data"});
        return reading_outcome::bad_input;
    }
    form = value_form::real_imag;
    // Every input but a MATLAB file (which libmatio opens by its name) is opened once, and its
    // kind told from its name or its first bytes.
    line_reader reader;
    const bool mat = has_extension(path, ".mat");
    if (mat && path == "-") {
        refuse({"a MATLAB file is read by its name, not from standard input"});
        return reading_outcome::bad_command_line;
    }
    // open_line_reader reports its own failure, so nothing more is said here.
    if (!mat && !open_line_reader(path, reader, errors)) return reading_outcome::bad_input;
    const input_kind kind = kind_of(path, mat ? nullptr : &reader);
    reading_outcome outcome = check_options_fit(options, kind, refuse);
    if (outcome == reading_outcome::read) outcome = read_by_kind(options, kind, reader, measured, form, errors);
    // Closed on every path after opening, including refusals by check_options_fit.
    close_line_reader(reader);
    if (outcome != reading_outcome::read) return outcome;
    if (options.function) measured.function = options.function;
    if (!measured.function) {
        // The reader's note names the record taken, e.g. "data.uff (record 3 of 5 dataset-58
        // records)".
        const std::string which = measured.note.empty() ? std::string() : " (" + measured.note + ")";
        refuse({options.function_option, " is required: ", shown_safely(path), which,
                " does not tell what its data is (compliance, mobility, ...)"});
        return reading_outcome::bad_command_line;
    }
    if (measured.real_only) {
        // Names the record when the input has one, so the message points at the right record of a
        // multi-record universal file.
        report_error(errors, {shown_safely(path), measured.record ? ", record " + std::to_string(*measured.record) : "",
                              " holds real values only: a frequency response to fit is complex (real and imaginary "
                              "parts, or magnitude and phase)"});
        return reading_outcome::bad_input;
    }
    // The input's own units, where its labels tell them, stand against --units.
    if (measured.unit_system && options.unit_system && *measured.unit_system != *options.unit_system) {
        refuse({"--units ", name_of(*options.unit_system), ": ", shown_safely(path), " is labelled in ",
                name_of(*measured.unit_system), " units"});
        return reading_outcome::bad_command_line;
    }
    return reading_outcome::read;
}

}  // namespace sdof_frf
