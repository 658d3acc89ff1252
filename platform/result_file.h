#pragma once

namespace sdof_frf {

// Opening a result file for writing, created where missing, never waiting: a FIFO that no
// process reads is refused at once. Nothing is emptied yet.
struct result_file_opening {
    int descriptor;  // -1 when it could not be opened
    int error;       // the system's error number then
    bool is_fifo_without_reader;
    bool created;    // this opening made the file: it did not exist before
};
result_file_opening open_result_file(const char* path);

// An advisory lock on a result file that a run holds from opening to closing, so that two runs
// never write one file at once. It locks out no reader and no writer that does not ask for it.
enum class lock_outcome {
    locked,
    held_by_another_run,
    not_locked,  // not a stored file (a FIFO, a device), or a file system without locks
    failed,      // with the system's error number
};
struct result_file_lock {
    lock_outcome outcome;
    int error;
};
result_file_lock lock_result_file(int descriptor);

// True when a run holds the lock of the file open for reading on `descriptor`: it is still
// being written. Takes no lock itself, so it never keeps a run from starting.
bool result_file_being_written(int descriptor);

// Empties a regular file that holds anything; a device or a pipe is written to as it is.
// 0, or the system's error number.
int empty_result_file(int descriptor);

}  // namespace sdof_frf
