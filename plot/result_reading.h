#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formats/number_table.h"
#include "plot/run_description.h"
#include "results/function_catalogue.h"
#include "results/point_values.h"
#include "stream/error_report.h"
#include "stream/line_reader.h"

namespace sdof_frf {

// The files of one run, read in step as they stream past: the result files of a folder (the
// functions whose two files are there), or the CSV table of sdof_frf_run, given itself or as the
// one table of a folder without result files.
struct run_reader {
    std::string given;      // the folder or table as the command line names it
    std::string folder;     // where the run's files and its description are
    bool from_table = false;
    std::array<bool, transfer_function_count> present{};
    std::array<line_reader, result_file_count> files;  // in slot order; open for the functions present
    number_table table;
    std::array<std::size_t, transfer_function_count> first_column{};  // of each function's four in the table
    std::size_t line_count = 0;         // counted on opening: the thinning needs it first
    double first_frequency = 0.0;       // of the first and the last point, as read
    double last_frequency = 0.0;
    std::optional<run_description> description;  // when one stands beside the files and agrees with them
};

// One grid point: the frequency and, for every function present, its four values (the complex
// ones from the complex file, magnitude and phase from the other).
struct result_point {
    double frequency;
    point_values values;
};

// Opens the run's files and counts their points; reads its description where one agrees with
// them (a note on `errors` where one does not: it is then left aside). False, after a message
// that names the folder or file, when there is no run to read.
bool open_run(const std::string& given, run_reader& reader, const error_channel& errors);

enum class read_outcome { point, end, problem };

// The next grid point; `end` after the last; `problem`, after a message that names the file and
// line, for a line that is not a result line, files of unequal length or with differing
// frequencies, a table row that is no row of numbers.
read_outcome read_run_point(run_reader& reader, result_point& point, const error_channel& errors);

void close_run(run_reader& reader);

}  // namespace sdof_frf
