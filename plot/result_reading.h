#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "results/function_catalogue.h"
#include "stream/error_report.h"

namespace sdof_frf {

// One result file read line by line through a block buffer.
struct result_file_reader {
    std::string path;
    int descriptor = -1;
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;  // the unread part of the buffer
    std::size_t end = 0;
    bool drained = false;   // the file has nothing more to give
    int read_error = 0;     // the system's error number when a read failed
    std::size_t lines_read = 0;
};

// The fourteen files of one run, read in step: line n of every file is grid point n.
struct result_set_reader {
    std::array<result_file_reader, result_file_count> files;  // in slot order
    std::size_t line_count = 0;                               // of the first file, counted on opening
};

// One grid point: the frequency and, for every slot, the second and third value of its line.
struct result_point {
    double frequency;
    std::array<std::array<double, 2>, result_file_count> values;  // in slot order
};

inline const std::array<double, 2>& values_in(const result_point& point, transfer_function function, result_form form)
{
    return point.values[index_of(slot_of(function, form))];
}

// Opens the fourteen files in `folder` and counts the lines of the first. False, after a
// message that names the file, when one is missing, unreadable, a folder or holds no line.
bool open_result_set(const std::string& folder, result_set_reader& reader, const error_channel& errors);

enum class read_outcome { point, end, problem };

// The next grid point; `end` after the last line of every file; `problem`, after a message
// that names the file and line, for a line that is not a result line, files of unequal length
// or with differing frequencies.
read_outcome read_result_point(result_set_reader& reader, result_point& point, const error_channel& errors);

void close_result_set(result_set_reader& reader);

}  // namespace sdof_frf
