#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "results/function_catalogue.h"

namespace sdof_frf {

// One result file read line by line through a block buffer.
struct result_file_reader {
    std::string path;
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;  // the unread part of the buffer
    std::size_t end = 0;
    bool drained = false;   // the file has nothing more to give
    std::size_t lines_read = 0;
};

// The fourteen files of one run, read in step: line n of every file is grid point n.
struct result_set_reader {
    std::array<result_file_reader, result_file_count> files;  // entry i holds slot i + 1
    std::size_t line_count = 0;                               // of the first file, counted on opening
};

// One grid point: the frequency and, for every slot, the second and third value of its line.
struct result_point {
    double frequency;
    double values[result_file_count][2];
};

// Opens the fourteen files in `folder` and counts the lines of the first. False, with
// `problem` naming the file, when one is missing, unreadable, a folder or holds no line.
bool open_result_set(const std::string& folder, result_set_reader& reader, std::string& problem);

enum class read_outcome { point, end, problem };

// The next grid point; `end` after the last line of every file; `problem`, with a message
// that names the file and line, for a line that is not a result line, files of unequal length
// or with differing frequencies.
read_outcome read_result_point(result_set_reader& reader, result_point& point, std::string& problem);

void close_result_set(result_set_reader& reader);

}  // namespace sdof_frf
