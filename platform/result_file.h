#pragma once

namespace sdof_frf {

// Opening a result file for writing, created where missing, never waiting: a FIFO that no
// process reads is refused at once. Nothing is emptied yet.
struct result_file_opening {
    int descriptor;  // -1 when it could not be opened
    int error;       // the system's error number then
    bool is_fifo_without_reader;
};
result_file_opening open_result_file(const char* path);

// Empties a regular file that holds anything; a device or a pipe is written to as it is.
// 0, or the system's error number.
int empty_result_file(int descriptor);

}  // namespace sdof_frf
