#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result_file.h"
#include "results/function_catalogue.h"
#include "stream/error_report.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// One file a run writes, held from opening to closing.
struct locked_output {
    std::string path;  // as opened and named in messages
    held_result_file file;
};

// Every file a run writes goes through these three steps together, so that nothing is emptied
// before all are known good and a run that stops leaves nothing of its own behind.
//
// Opens and locks each output (see open_and_lock_result_file). False, after a message that
// names the file and the reason, when one cannot be opened or another run holds it; every
// output is then abandoned.
bool open_locked_outputs(std::span<locked_output* const> outputs, const error_channel& errors);

// Empties those that are regular files; false after a message, every output then abandoned.
bool empty_locked_outputs(std::span<locked_output* const> outputs, const error_channel& errors);

// Closes every output unwritten, removing what this run made and still holds.
void abandon_outputs(std::span<locked_output* const> outputs);

struct output_file_entry {
    locked_output output;
    text_stream stream;  // names its file by output.path
};

// The result files of a run, owned from opening to closing: the two of each function it writes
// (sdof_frf's fourteen unless told). The streams name their files by their entries' paths, so
// the table stays where it was made: it cannot be copied.
struct output_file_table {
    function_set functions = force_functions;
    std::array<output_file_entry, result_file_count> entries;
};

inline output_file_entry& output_file(output_file_table& table, output_slot slot) { return table.entries[index_of(slot)]; }

// The table's result files at their paths in `folder` (empty: the current folder), for opening
// with the run's other outputs.
std::vector<locked_output*> name_output_files(output_file_table& table, std::string_view folder);

// Points each entry's stream at its opened file.
void attach_output_streams(output_file_table& table, const error_channel& errors);

// The three steps for the result files alone, then their streams attached: sdof_frf's opening.
bool open_output_files(output_file_table& table, std::string_view folder, const error_channel& errors);

// Hands every result stream's buffered text to its file, in slot order, and closes them; false
// when any text of a file failed to reach it, at any time since opening (each is reported).
bool close_output_files(output_file_table& table);

}  // namespace sdof_frf
