#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "stream/error_report.h"

namespace sdof_frf {

// A text file read line by line through a block buffer: LF or CR LF line ends, a last line
// without one counted, no allocation per line. Also hands out raw bytes between lines (the
// binary values of a UFF dataset 58b).
struct line_reader {
    std::string path;  // as named in messages ("standard input" for "-")
    int descriptor = -1;
    bool owns_descriptor = false;
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;  // the unread part of the buffer
    std::size_t end = 0;
    bool drained = false;   // the file has nothing more to give
    int read_error = 0;     // the system's error number when a read failed
    std::size_t lines_read = 0;
    std::size_t bytes_consumed = 0;  // of the file, up to the unread part
};

// The size of the buffer: a line longer than this comes cut to it.
inline constexpr std::size_t line_reader_block = std::size_t{1} << 18;

// Opens `path` ("-": standard input) for reading; false, after a message naming it, when it is
// a folder or cannot be opened.
bool open_line_reader(const std::string& path, line_reader& reader, const error_channel& errors);

enum class line_outcome { line, end, error };

// The next line without its line end, valid until the next call; `error` after a failed read
// (read_error holds the reason).
line_outcome next_line(line_reader& reader, std::string_view& line);

// The next `count` bytes as they stand, valid until the next call (count ≤ line_reader_block);
// fewer at the end of the file.
std::string_view next_bytes(line_reader& reader, std::size_t count);

// Up to `count` bytes ahead (count ≤ line_reader_block), left unread: fewer at the end of the file.
std::string_view peek_bytes(line_reader& reader, std::size_t count);

// Whether anything is left: false at the end of the file.
bool has_more(line_reader& reader);

void close_line_reader(line_reader& reader);

// "<path>: cannot be read: <reason>".
void report_unreadable(const error_channel& errors, const line_reader& reader);

}  // namespace sdof_frf
