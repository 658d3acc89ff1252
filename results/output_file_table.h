#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_report.h"
#include "results/function_catalogue.h"
#include "text/text_stream.h"

namespace sdof_frf {

// Slots 1 to 14, in the order of the function catalogue.
using output_slot = int;
inline constexpr int output_slot_count = result_file_count;

struct output_file_entry {
    char file_name[260];  // as listed
    std::string path;     // as opened and named in messages: the folder and the name
    text_stream stream;
};

// The text of the last first value written (the grid frequency opens all fourteen lines of a
// point, so its text is made once per point).
struct remembered_value_text {
    std::uint64_t bits = 0;
    bool valid = false;
    std::size_t length = 0;
    char text[16];
};

// The fourteen result files of a run, owned from opening to closing. Entry i holds slot i + 1.
// The streams name their files by `path`, so the table stays where it was opened.
struct output_file_table {
    output_file_entry entries[output_slot_count];
    remembered_value_text first_value;
};

inline output_file_entry& output_file(output_file_table& table, output_slot slot) { return table.entries[slot - 1]; }

// Opens all fourteen files in `folder` (empty: the current folder) without emptying any, then
// empties those that are regular files, so that a file that cannot be opened leaves earlier
// results as they were. False, after a message that names the file and the reason, when one
// could not be opened or emptied; nothing is left open then.
bool open_output_files(output_file_table& table, std::string_view folder, error_channel errors);

// Prints the fourteen names in slot order and the legend.
void list_output_files(const output_file_table& table, text_stream& output);

// Hands every result stream's buffered text to its file, in slot order, and closes them.
void close_output_files(output_file_table& table);

// Hands every result stream's buffered text to its file; safe in a signal handler.
void write_out_output_files_quietly(output_file_table& table);

}  // namespace sdof_frf
