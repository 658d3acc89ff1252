/*
 * Gives one character of look-ahead over a buffer: peek refills it from the descriptor only once
 * every buffered character has been taken, and take only moves within what is buffered, so a
 * caller peeks before each take.
 */
#include "model/answer_source.h"

#include "platform/descriptor_io.h"

namespace sdof_frf {

void attach_answer_source(answer_source& source, int descriptor)
{
    source.descriptor = descriptor;
    source.position = 0;
    source.filled = 0;
    source.ended = false;
}

int peek_answer_character(answer_source& source)
{
    while (source.position == source.filled) {
        if (source.ended) return -1;
        long got = read_some(source.descriptor, source.buffer, sizeof source.buffer);
        if (got <= 0) {
            source.ended = true;
            return -1;
        }
        source.position = 0;
        source.filled = static_cast<std::size_t>(got);
    }
    return source.buffer[source.position];
}

void take_answer_character(answer_source& source)
{
    // Taking at the end of input, or before any peek, does nothing, because position never passes
    // filled.
    if (source.position < source.filled) ++source.position;
}

}  // namespace sdof_frf
