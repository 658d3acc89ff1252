#pragma once

#include <cstddef>

namespace sdof_frf {

// The three standard descriptors, open from start-up on (see start_up_settings.h).
inline constexpr int standard_input_descriptor = 0;
inline constexpr int standard_output_descriptor = 1;
inline constexpr int standard_error_descriptor = 2;

// Writes all bytes, going on after short writes and interruptions; 0, or the system's error
// number that stopped it. Safe in a signal handler.
int write_all(int descriptor, const char* bytes, std::size_t length);

// Reads what is there, at least one byte, waiting when nothing is; the count, 0 at the end of
// input, -1 when the descriptor cannot be read (with the system's error number in `error`
// when given). Interruptions are retried.
long read_some(int descriptor, unsigned char* into, std::size_t room, int* error = nullptr);

// Opens an existing file for reading; the descriptor, or -1 with the system's error number.
struct file_opening {
    int descriptor;
    int error;
};
file_opening open_for_reading(const char* path);

// Opens an existing file for writing, emptied; the descriptor, or -1 with the system's error
// number.
file_opening open_for_writing(const char* path);

// True when the descriptor is a console or terminal, where each print must be shown at once.
bool is_terminal(int descriptor);

// The error of a write whose reader has gone: a pipe closed at its other end.
bool is_broken_pipe(int error);

// Closes; 0, or the system's error number (a write-back that failed at the last moment).
int close_descriptor(int descriptor);

}  // namespace sdof_frf
