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

// Hands every result stream's buffered text to its file, in slot order, and closes them; false
// when any text of a file failed to reach it, at any time since opening (each is reported).
bool close_output_files(output_file_table& table);

}  // namespace sdof_frf
