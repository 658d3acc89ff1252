/*
 * Carries text from a fixed buffer to a descriptor: attach_stream resets the counts, stream_put
 * and stream_put_line_slowly fill the buffer, turning LF into CR LF where the stream asks, and
 * stream_write_out hands it to write_all once 4096 characters are held or a caller asks. Only the
 * first failure is kept in failure and reported, unless reader_has_left marks it as the quiet end
 * of a filter. stream_close writes out and closes, and reports a close error only when nothing
 * failed before.
 */
#include "stream/text_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/descriptor_io.h"

namespace sdof_frf {

void attach_stream(text_stream& stream, int descriptor, const char* name, bool write_through,
                   const error_channel& errors, line_end_style line_ends)
{
    stream.descriptor = descriptor;
    stream.name = name;
    stream.write_through = write_through;
    stream.line_ends = line_ends;
    stream.used = 0;
    stream.bytes = 0;
    stream.failure = 0;
    stream.quiet_when_reader_leaves = false;
    stream.errors = errors;
}

bool stream_write_out(text_stream& stream)
{
    if (stream.bytes == 0) return true;
    int error = write_all(stream.descriptor, stream.buffer, stream.bytes);
    // The buffer is emptied even when the write fails: the lost text is not retried, and later
    // puts still find room.
    stream.used = 0;
    stream.bytes = 0;
    if (error == 0) return true;
    if (stream.failure == 0) {
        stream.failure = error;
        // failure is set first because reader_has_left reads it.
        if (!reader_has_left(stream)) report_write_failure(stream.errors, stream.name, error);
    }
    return false;
}

bool reader_has_left(const text_stream& stream)
{
    return stream.quiet_when_reader_leaves && stream.failure != 0 && is_broken_pipe(stream.failure);
}

bool stream_close(text_stream& stream)
{
    // Its result is not needed: any failure is already in failure, which decides the return value.
    stream_write_out(stream);
    int error = close_descriptor(stream.descriptor);
    if (error != 0 && stream.failure == 0) {
        stream.failure = error;
        report_write_failure(stream.errors, stream.name, error);
    }
    stream.descriptor = -1;
    return stream.failure == 0;
}

void stream_write_out_quietly(text_stream& stream)
{
    // errno is restored so that the code the signal interrupted sees its own value.
    int saved_errno = errno;
    if (stream.descriptor >= 0 && stream.bytes > 0) write_all(stream.descriptor, stream.buffer, stream.bytes);
    stream.used = 0;
    stream.bytes = 0;
    errno = saved_errno;
}

bool stream_put(text_stream& stream, const char* text, std::size_t length)
{
    const bool crlf = stream.line_ends == line_end_style::crlf;
    while (length > 0) {
        if (stream.used == stream_buffer_size && !stream_write_out(stream)) return false;
        // What fits before the 4097th character, copied whole where no LF needs translating.
        const std::size_t taken = std::min(length, stream_buffer_size - stream.used);
        if (crlf) {
            for (std::size_t i = 0; i < taken; ++i) {
                if (text[i] == '\n') stream.buffer[stream.bytes++] = '\r';
                stream.buffer[stream.bytes++] = text[i];
            }
        } else {
            std::memcpy(stream.buffer + stream.bytes, text, taken);
            stream.bytes += taken;
        }
        stream.used += taken;
        text += taken;
        length -= taken;
    }
    return true;
}

bool stream_put_line_slowly(text_stream& stream, const char* text, std::size_t length)
{
    return stream_put(stream, text, length) && stream_put(stream, "\n", 1);
}

}  // namespace sdof_frf
