#pragma once

#include <string>

namespace sdof_frf {

// A file that a run writes, held from opening to closing: open for writing, and locked with an
// advisory lock so that two runs never write one file at once. The lock locks out no reader and
// no writer that does not ask for it.
struct held_result_file {
    int descriptor = -1;
    bool created = false;   // this run made the file: nothing stood at its name before
    bool held = false;      // this run holds its lock, or it is a file that takes none
    std::string made_path;  // the name this run made: the path itself, or where its link points
};

enum class result_file_outcome {
    opened,
    failed,                // with the system's error number
    fifo_without_reader,   // a FIFO that no process reads: refused at once, never waited for
    held_by_another_run,   // another run holds its lock
    kept_changing,         // the name was removed or replaced at every attempt to hold it
};

struct result_file_opening {
    result_file_outcome outcome;
    int error;
    held_result_file file;  // open only when the outcome is `opened`
};

// Opens the file at `path` for writing, made where missing (through a link that points to a
// missing file as well), and locks it, without emptying it. One protocol against racing runs:
// the file is made, marked as made and locked in one loop, and once the lock is taken the path
// must still name the file held (the same file, still linked into its folder); otherwise the
// loop starts again, a bounded number of times.
result_file_opening open_and_lock_result_file(const std::string& path);

// Closes the file; first removes it where this run made it, still holds it and its made name
// still names it, so that a run that stops before writing leaves the folder as it found it and
// never removes a file that another run has taken over.
void release_result_file(held_result_file& file, bool remove_if_made);

// True when a run holds the lock of the file open for reading on `descriptor`: it is still
// being written. Takes no lock itself, so it never keeps a run from starting. (POSIX alone:
// the plot command, its one caller, runs gnuplot as a POSIX child process.)
bool result_file_being_written(int descriptor);

// Empties a regular file that holds anything; a device or a pipe is written to as it is.
// 0, or the system's error number.
int empty_result_file(int descriptor);

}  // namespace sdof_frf
