#include "plot/result_reading.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "plot/message_text.h"
#include "plot/result_line.h"

namespace sdof_frf {

namespace {

// A result line has at most 48 bytes; a block holds thousands of them.
constexpr std::size_t block_size = std::size_t{1} << 18;
// What a message shows of a line that is not a result line.
constexpr std::size_t shown_line_length = 60;

std::string cannot_read(const std::string& path, int error)
{
    return shown_safely(path) + ": cannot be read: " + std::strerror(error);
}

// Moves the unread bytes to the front and appends what the file gives; false when it gave
// nothing, at its end or after a read error.
bool fill(result_file_reader& reader)
{
    if (reader.drained) return false;
    std::size_t unread = reader.end - reader.begin;
    std::memmove(reader.buffer.get(), reader.buffer.get() + reader.begin, unread);
    reader.begin = 0;
    reader.end = unread;
    std::size_t got = std::fread(reader.buffer.get() + unread, 1, block_size - unread, reader.file);
    reader.end += got;
    if (got == 0) reader.drained = true;
    return got != 0;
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
    if (std::ferror(reader.file)) return line_outcome::error;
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

// Opens a file for reading through a block buffer; false, with `problem` naming the file, when
// it is a folder or cannot be opened.
bool open_reader(const std::string& path, result_file_reader& reader, std::string& problem)
{
    reader.path = path;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        problem = shown_safely(path) + ": is a directory";
        return false;
    }
    reader.file = std::fopen(path.c_str(), "rb");
    if (!reader.file) {
        problem = cannot_read(path, errno);
        return false;
    }
    reader.buffer.reset(new char[block_size]);
    return true;
}

// The lines of a file, counted in a pass of their own: the thinning needs the count before the
// first point.
bool count_lines(const std::string& path, std::size_t& count, std::string& problem)
{
    result_file_reader counter;
    bool opened = open_reader(path, counter, problem);
    if (opened) count = count_remaining_lines(counter);
    bool failed = opened && std::ferror(counter.file);
    if (failed) problem = cannot_read(path, errno);
    if (counter.file) std::fclose(counter.file);
    return opened && !failed;
}

std::string not_from_one_run(const std::string& path, std::size_t lines, std::size_t first_lines)
{
    return shown_safely(path) + " has " + std::to_string(lines) + " lines, " + result_file_name(1) + " has " +
           std::to_string(first_lines) + ": the files are not from one run";
}

}  // namespace

bool open_result_set(const std::string& folder, result_set_reader& reader, std::string& problem)
{
    for (int i = 0; i < result_file_count; ++i) {
        result_file_reader& file = reader.files[i];
        if (!open_reader(folder + "/" + result_file_name(i + 1), file, problem)) return false;
        if (!fill(file)) {
            problem = std::ferror(file.file) ? cannot_read(file.path, errno)
                                             : shown_safely(file.path) + ": holds no result line";
            return false;
        }
    }
    return count_lines(reader.files[0].path, reader.line_count, problem);
}

read_outcome read_result_point(result_set_reader& reader, result_point& point, std::string& problem)
{
    std::string_view first_field;  // the frequency's text, with its blanks, in the first file
    for (int i = 0; i < result_file_count; ++i) {
        result_file_reader& file = reader.files[i];
        std::string_view line;
        line_outcome outcome = next_line(file, line);
        if (outcome == line_outcome::error) {
            problem = cannot_read(file.path, errno);
            return read_outcome::problem;
        }
        if (outcome == line_outcome::end) {
            if (i > 0) {
                problem = not_from_one_run(file.path, file.lines_read, reader.files[0].lines_read);
                return read_outcome::problem;
            }
            // The first file has ended: so must every other.
            for (int j = 1; j < result_file_count; ++j) {
                std::size_t extra = count_remaining_lines(reader.files[j]);
                if (extra != 0) {
                    problem = not_from_one_run(reader.files[j].path, reader.files[j].lines_read,
                                               reader.files[0].lines_read);
                    return read_outcome::problem;
                }
            }
            return read_outcome::end;
        }
        // The frequency is read from the first file; every other must hold the same text.
        double values[3];
        const bool same_frequency = i > 0 && line.starts_with(first_field);
        const bool parsed = same_frequency ? parse_result_values(line.substr(first_field.size()), values + 1, 2)
                                           : parse_result_line(line, values);
        if (!parsed) {
            problem = shown_safely(file.path) + ", line " + std::to_string(file.lines_read) + ": not a result line: \"" +
                      shown_safely(line.substr(0, shown_line_length)) + "\"";
            return read_outcome::problem;
        }
        if (i == 0) {
            first_field = line.substr(0, line[1] == '-' ? 16 : 15);
            point.frequency = values[0];
        } else if (!same_frequency) {
            problem = shown_safely(file.path) + ", line " + std::to_string(file.lines_read) +
                      ": its frequency differs from " + result_file_name(1) + ": the files are not from one run";
            return read_outcome::problem;
        }
        point.values[i][0] = values[1];
        point.values[i][1] = values[2];
    }
    return read_outcome::point;
}

void close_result_set(result_set_reader& reader)
{
    for (result_file_reader& file : reader.files) {
        if (file.file) std::fclose(file.file);
        file.file = nullptr;
    }
}

}  // namespace sdof_frf
