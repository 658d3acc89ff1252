#pragma once

#include <cstddef>

#include "stream/error_report.h"

namespace sdof_frf {

// A text output stream: characters collect in a buffer of 4096 and reach the descriptor when
// the 4097th arrives, when a write-through stream ends a print, and when the stream is written
// out. A "\n" reaches the descriptor as the stream's line end; the buffer holds the bytes
// already translated but counts the characters before translation, so a full buffer holds 4096
// characters and up to 8192 bytes.
inline constexpr std::size_t stream_buffer_size = 4096;

enum class line_end_style {
    crlf,  // every "\n" as CR LF: sdof_frf's console text and the result files, on every platform
    lf,    // as it stands
};

struct text_stream {
    int descriptor = -1;
    const char* name = "";       // what error messages call it
    bool write_through = false;  // a terminal: each print is shown before the next step
    line_end_style line_ends = line_end_style::crlf;
    std::size_t used = 0;        // characters in the buffer, counted before LF becomes CR LF
    std::size_t bytes = 0;       // bytes in the buffer, CR LF counted as two
    int failure = 0;             // error number of the first write-out that failed; 0 while none has
    // Standard output of a filter: when its reader goes away the failure is recorded, not
    // reported, and the command ends quietly as filters do (see end_as_broken_pipe).
    bool quiet_when_reader_leaves = false;
    error_channel errors{-1, "", ""};  // where a failed write-out is reported
    char buffer[2 * stream_buffer_size];

    text_stream() = default;
    // Messages and signal handlers hold on to a stream by its address.
    text_stream(const text_stream&) = delete;
    text_stream& operator=(const text_stream&) = delete;
};

// Points the stream at a descriptor, with an empty buffer. `name` must outlive the stream.
void attach_stream(text_stream& stream, int descriptor, const char* name, bool write_through,
                   const error_channel& errors, line_end_style line_ends = line_end_style::crlf);

// Writes out the buffer; false when the system refused it (the text is then lost and reported,
// unless it is the quiet end of a filter's reader).
bool stream_write_out(text_stream& stream);

// Writes out the buffer and closes the descriptor; a failed close is reported as a failed write.
// True when all of the stream's text, since it was attached, reached the descriptor.
bool stream_close(text_stream& stream);

// Writes out the buffer, safe in a signal handler; reports nothing.
void stream_write_out_quietly(text_stream& stream);

// Appends text; false when a write-out on the way failed, in which case the rest is not taken.
bool stream_put(text_stream& stream, const char* text, std::size_t length);

// Appends `length` characters that hold no line end, then a line end.
bool stream_put_line_slowly(text_stream& stream, const char* text, std::size_t length);

// Appends one line that `compose(out)` writes (at most `longest` characters, no line end; it
// returns how many), then a line end: the one way result lines go out. Where the longest line
// fits before the 4097th character it is composed straight into the buffer; otherwise it
// takes the slow way, with the same bytes. Inline: fourteen lines of every grid point pass here.
template <std::size_t longest, typename Compose>
inline bool stream_put_line(text_stream& stream, Compose&& compose)
{
    if (longest + 1 <= stream_buffer_size - stream.used) [[likely]] {
        char* out = stream.buffer + stream.bytes;
        const std::size_t length = compose(out);
        out += length;
        if (stream.line_ends == line_end_style::crlf) *out++ = '\r';
        *out++ = '\n';
        stream.used += length + 1;
        stream.bytes = static_cast<std::size_t>(out - stream.buffer);
        return true;
    }
    char line[longest];
    return stream_put_line_slowly(stream, line, compose(line));
}

// The reader of the stream has gone, and the stream takes that quietly.
bool reader_has_left(const text_stream& stream);

// The end of one print: a write-through stream hands its text to the terminal now.
inline bool stream_end_print(text_stream& stream)
{
    if (stream.write_through && stream.used > 0) return stream_write_out(stream);
    return true;
}

}  // namespace sdof_frf
