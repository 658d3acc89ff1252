/*
 * Reads a file or standard input through one fixed block buffer. open_line_reader sets up the
 * descriptor and the buffer; next_line, next_bytes and peek_bytes then serve text from the unread
 * span between begin and end, calling fill to slide that span to the front and top it up. Every
 * view they return points into the buffer, so it holds only until the next call that may fill.
 * close_line_reader closes only a descriptor the reader opened itself.
 */
#include "stream/line_reader.h"

#include <cstring>
#include <filesystem>

#include "platform/descriptor_io.h"
#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Moves the unread bytes to the front and appends what the file gives; false when it gave
// nothing, at its end or after a read error (kept in read_error).
bool fill(line_reader& reader)
{
    // Once a read has given nothing or failed, no further read is tried, so read_error keeps the
    // first failure.
    if (reader.drained) return false;
    std::size_t unread = reader.end - reader.begin;
    // memmove, not memcpy, because the unread span may overlap its new place at the front.
    std::memmove(reader.buffer.get(), reader.buffer.get() + reader.begin, unread);
    reader.begin = 0;
    reader.end = unread;
    long got = read_some(reader.descriptor, reinterpret_cast<unsigned char*>(reader.buffer.get()) + unread,
                         line_reader_block - unread, &reader.read_error);
    // Zero means the end of the file and a negative count a failed read; both mark the reader
    // drained.
    if (got <= 0) {
        reader.drained = true;
        return false;
    }
    reader.end += static_cast<std::size_t>(got);
    return true;
}

void consume(line_reader& reader, std::size_t count)
{
    reader.begin += count;
    reader.bytes_consumed += count;
}

}  // namespace

bool open_line_reader(const std::string& path, line_reader& reader, const error_channel& errors)
{
    // Every field is reset, so a reused reader starts empty and does not own the previous
    // descriptor.
    reader = line_reader{};
    if (path == "-") {
        reader.path = "standard input";
        reader.descriptor = standard_input_descriptor;
    } else {
        reader.path = path;
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored)) {
            report_error(errors, {shown_safely(path), ": is a directory"});
            return false;
        }
        file_opening opening = open_for_reading(path.c_str());
        if (opening.descriptor < 0) {
            report_system_error(errors, {shown_safely(path), ": cannot be read: "}, opening.error);
            return false;
        }
        reader.descriptor = opening.descriptor;
        reader.owns_descriptor = true;
    }
    reader.buffer.reset(new char[line_reader_block]);
    return true;
}

line_outcome next_line(line_reader& reader, std::string_view& line)
{
    const char* newline;
    // Until a line end is in the buffer, the buffer is full, or the file has nothing more.
    for (;;) {
        newline = static_cast<const char*>(std::memchr(reader.buffer.get() + reader.begin, '\n', reader.end - reader.begin));
        // A full buffer without a line end also stops the loop. The line is then handed out cut at
        // line_reader_block bytes, and the rest comes as the next line.
        if (newline || reader.end - reader.begin == line_reader_block || !fill(reader)) break;
    }
    // The error is returned even when bytes are still unread in the buffer.
    if (reader.read_error != 0) return line_outcome::error;
    const char* start = reader.buffer.get() + reader.begin;
    std::size_t length = newline ? static_cast<std::size_t>(newline - start) : reader.end - reader.begin;
    // Only an empty buffer ends the file; a last line without a line end still comes back as a
    // line.
    if (!newline && length == 0) return line_outcome::end;
    // The LF is consumed but not returned. For "ab\r\n", length is 3 here, 4 bytes are consumed,
    // and the CR check below leaves length 2.
    consume(reader, newline ? length + 1 : length);
    if (length > 0 && start[length - 1] == '\r') --length;
    line = {start, length};
    ++reader.lines_read;
    return line_outcome::line;
}

std::string_view next_bytes(line_reader& reader, std::size_t count)
{
    while (reader.end - reader.begin < count && fill(reader)) {
    }
    const std::size_t taken = std::min(count, reader.end - reader.begin);
    const char* start = reader.buffer.get() + reader.begin;
    consume(reader, taken);
    return {start, taken};
}

std::string_view peek_bytes(line_reader& reader, std::size_t count)
{
    while (reader.end - reader.begin < count && fill(reader)) {
    }
    return {reader.buffer.get() + reader.begin, std::min(count, reader.end - reader.begin)};
}

// Unread bytes answer at once; otherwise one fill decides, and it returns false at the end or
// after an error.
bool has_more(line_reader& reader) { return reader.end > reader.begin || fill(reader); }

void close_line_reader(line_reader& reader)
{
    // Standard input is never closed, since owns_descriptor is set only for a path the reader
    // opened.
    if (reader.owns_descriptor && reader.descriptor >= 0) close_descriptor(reader.descriptor);
    reader.descriptor = -1;
    reader.owns_descriptor = false;
}

void report_unreadable(const error_channel& errors, const line_reader& reader)
{
    report_system_error(errors, {shown_safely(reader.path), ": cannot be read: "}, reader.read_error);
}

}  // namespace sdof_frf
