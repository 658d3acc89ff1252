#pragma once

#include <cstddef>

namespace sdof_frf {

// The answers as the dialogue reads them: one character of look-ahead over a buffer that is
// refilled from the descriptor as the reads need it. The end of input (or a read error) is
// final.
struct answer_source {
    int descriptor = -1;
    std::size_t position = 0;
    std::size_t filled = 0;
    bool ended = false;
    unsigned char buffer[4096];
};

// Answers from the start of what the descriptor delivers.
void attach_answer_source(answer_source& source, int descriptor);

// The next character without taking it, or -1 at the end of input.
int peek_answer_character(answer_source& source);
void take_answer_character(answer_source& source);

}  // namespace sdof_frf
