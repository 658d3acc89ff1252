#include "plot/result_reading.h"

#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/descriptor_io.h"
#include "platform/result_file.h"
#include "stream/message_text.h"
#include "results/result_line.h"

namespace sdof_frf {

namespace {

// A result line has at most 48 bytes; a block holds thousands of them.
constexpr std::size_t block_size = std::size_t{1} << 18;
// What a message shows of a line that is not a result line.
constexpr std::size_t shown_line_length = 60;

void report_unreadable(const error_channel& errors, const std::string& path, int error)
{
    report_system_error(errors, {shown_safely(path), ": cannot be read: "}, error);
}

// Moves the unread bytes to the front and appends what the file gives; false when it gave
// nothing, at its end or after a read error (kept in read_error).
bool fill(result_file_reader& reader)
{
    if (reader.drained) return false;
    std::size_t unread = reader.end - reader.begin;
    std::memmove(reader.buffer.get(), reader.buffer.get() + reader.begin, unread);
    reader.begin = 0;
    reader.end = unread;
    long got = read_some(reader.descriptor, reinterpret_cast<unsigned char*>(reader.buffer.get()) + unread,
                         block_size - unread, &reader.read_error);
    if (got <= 0) {
        reader.drained = true;
        return false;
    }
    reader.end += static_cast<std::size_t>(got);
    return true;
}

enum class line_outcome { line, end, error };

// The next line without its line end (LF, or CR LF), valid until the next call. A last line
// without a line end counts; a line longer than a block comes cut to it (it is no result line).
line_outcome next_line(result_file_reader& reader, std::string_view& line)
{
    const char* newline;
    // Until a line end is in the buffer, the buffer is full, or the file has nothing more.
    for (;;) {
        newline = static_cast<const char*>(
            std::memchr(reader.buffer.get() + reader.begin, '\n', reader.end - reader.begin));
        if (newline || reader.end - reader.begin == block_size || !fill(reader)) break;
    }
    if (reader.read_error != 0) return line_outcome::error;
    const char* start = reader.buffer.get() + reader.begin;
    std::size_t length = newline ? static_cast<std::size_t>(newline - start) : reader.end - reader.begin;
    if (!newline && length == 0) return line_outcome::end;
    reader.begin += newline ? length + 1 : length;
    if (length > 0 && start[length - 1] == '\r') --length;
    line = {start, length};
    ++reader.lines_read;
    return line_outcome::line;
}

std::size_t count_remaining_lines(result_file_reader& reader)
{
    std::string_view line;
    std::size_t count = 0;
    while (next_line(reader, line) == line_outcome::line) ++count;
    return count;
}

// Opens a file for reading through a block buffer; false, after a message naming the file,
// when it is a folder or cannot be opened.
bool open_reader(const std::string& path, result_file_reader& reader, const error_channel& errors)
{
    reader.path = path;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        report_error(errors, {shown_safely(path), ": is a directory"});
        return false;
    }
    file_opening opening = open_for_reading(path.c_str());
    if (opening.descriptor < 0) {
        report_unreadable(errors, path, opening.error);
        return false;
    }
    // A run that holds the file has not finished it: its lines would be cut short.
    if (result_file_being_written(opening.descriptor)) {
        close_descriptor(opening.descriptor);
        report_error(errors, {shown_safely(path), ": still being written by a running sdof_frf"});
        return false;
    }
    reader.descriptor = opening.descriptor;
    reader.buffer.reset(new char[block_size]);
    return true;
}

void close_reader(result_file_reader& reader)
{
    if (reader.descriptor >= 0) close_descriptor(reader.descriptor);
    reader.descriptor = -1;
}

// The lines of a file, counted in a pass of their own: the thinning needs the count before the
// first point.
bool count_lines(const std::string& path, std::size_t& count, const error_channel& errors)
{
    result_file_reader counter;
    if (!open_reader(path, counter, errors)) return false;
    count = count_remaining_lines(counter);
    close_reader(counter);
    if (counter.read_error != 0) report_unreadable(errors, path, counter.read_error);
    return counter.read_error == 0;
}

void report_not_from_one_run(const error_channel& errors, const result_set_reader& reader, const result_file_reader& file)
{
    report_error(errors, {shown_safely(file.path), " has ", std::to_string(file.lines_read), " lines, ",
                          result_file_name(all_output_slots[0]), " has ", std::to_string(reader.files[0].lines_read),
                          ": the files are not from one run"});
}

}  // namespace

bool open_result_set(const std::string& folder, result_set_reader& reader, const error_channel& errors)
{
    for (output_slot slot : all_output_slots) {
        result_file_reader& file = reader.files[index_of(slot)];
        if (!open_reader(folder + "/" + result_file_name(slot), file, errors)) return false;
        if (!fill(file)) {
            if (file.read_error != 0)
                report_unreadable(errors, file.path, file.read_error);
            else
                report_error(errors, {shown_safely(file.path), ": holds no result line"});
            return false;
        }
    }
    return count_lines(reader.files[0].path, reader.line_count, errors);
}

read_outcome read_result_point(result_set_reader& reader, result_point& point, const error_channel& errors)
{
    std::string_view lead;  // the frequency's text, with its blanks, in the first file
    for (std::size_t i = 0; i < reader.files.size(); ++i) {
        result_file_reader& file = reader.files[i];
        std::string_view line;
        line_outcome outcome = next_line(file, line);
        if (outcome == line_outcome::error) {
            report_unreadable(errors, file.path, file.read_error);
            return read_outcome::problem;
        }
        if (outcome == line_outcome::end) {
            if (i > 0) {
                report_not_from_one_run(errors, reader, file);
                return read_outcome::problem;
            }
            // The first file has ended: so must every other.
            for (std::size_t j = 1; j < reader.files.size(); ++j) {
                if (count_remaining_lines(reader.files[j]) != 0) {
                    report_not_from_one_run(errors, reader, reader.files[j]);
                    return read_outcome::problem;
                }
            }
            return read_outcome::end;
        }
        // The frequency is read from the first file; every other must hold the same text.
        double values[3];
        const bool same_frequency = i > 0 && line.starts_with(lead);
        const bool parsed = same_frequency ? parse_result_values(line.substr(lead.size()), values + 1, 2)
                                           : parse_result_line(line, values);
        if (!parsed) {
            report_error(errors, {shown_safely(file.path), ", line ", std::to_string(file.lines_read),
                                  ": not a result line: \"", shown_safely(line.substr(0, shown_line_length)), "\""});
            return read_outcome::problem;
        }
        if (i == 0) {
            lead = line.substr(0, result_line_lead_length(line));
            point.frequency = values[0];
        } else if (!same_frequency) {
            report_error(errors, {shown_safely(file.path), ", line ", std::to_string(file.lines_read),
                                  ": its frequency differs from ", result_file_name(all_output_slots[0]),
                                  ": the files are not from one run"});
            return read_outcome::problem;
        }
        point.values[i] = {values[1], values[2]};
    }
    return read_outcome::point;
}

void close_result_set(result_set_reader& reader)
{
    for (result_file_reader& file : reader.files) close_reader(file);
}

}  // namespace sdof_frf
