#pragma once

#include <array>
#include <string>
#include <string_view>

#include "results/function_catalogue.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

struct output_file_entry {
    char file_name[260];  // as listed
    std::string path;     // as opened and named in messages: the folder and the name
    text_stream stream;   // names its file by `path`
};

// The fourteen result files of a run, owned from opening to closing. The streams name their
// files by their entries' paths, so the table stays where it was made: it cannot be copied.
struct output_file_table {
    std::array<output_file_entry, result_file_count> entries;
};

inline output_file_entry& output_file(output_file_table& table, output_slot slot) { return table.entries[index_of(slot)]; }
inline const output_file_entry& output_file(const output_file_table& table, output_slot slot)
{
    return table.entries[index_of(slot)];
}

// Opens and locks all fourteen files in `folder` (empty: the current folder) without emptying
// any, then empties those that are regular files, so that a file that cannot be opened, or
// that another run is writing, leaves earlier results as they were. False, after a message that
// names the file and the reason, when one could not be opened, locked or emptied; nothing is
// left open then, and the files this call made are gone again.
bool open_output_files(output_file_table& table, std::string_view folder, const error_channel& errors);

// One result file opened and locked as the fourteen are: for a file of another form (the CSV
// table), or one of the fourteen on its way into the table.
struct locked_result_file {
    std::string path;
    int descriptor = -1;
    bool created = false;  // this run made it: it did not exist before
};

// Opens and locks the file at file.path, empties nothing; false after a message.
bool open_locked_result_file(locked_result_file& file, const error_channel& errors);

// Empties it when it is a regular file that holds anything; false after a message.
bool empty_locked_result_file(const locked_result_file& file, const error_channel& errors);

// Closes it unwritten, and removes it where this run made it: a run that stops before writing
// leaves the folder as it found it.
void give_back_result_file(locked_result_file& file);

// Hands every result stream's buffered text to its file, in slot order, and closes them; false
// when any text of a file failed to reach it, at any time since opening (each is reported).
bool close_output_files(output_file_table& table);

}  // namespace sdof_frf
