#pragma once

#include <string>
#include <string_view>

#include "platform/temporary_file.h"
#include "stream/error_report.h"

namespace sdof_frf {

// Every output a command replaces (a description, a picture, the fit's outputs): written whole
// under a temporary name beside its place, then put there in one step, so that a failure never
// leaves it cut and never replaces a good one. A symbolic link is followed to where it points,
// and the file there is replaced; the link stays a link. What is replaced keeps its mode (and
// its owner, where the user may give it); where other names link to it, the finished bytes
// are copied into it, so that it keeps its links. The temporary file is known to the handlers
// of the signals that end a command: none is left behind. "-" is standard output, which
// receives the finished bytes.
struct replaced_output {
    std::string given;         // as the command line names it
    std::string place;         // where the finished file goes, its links followed; empty for "-"
    std::string writing_path;  // the temporary file, empty once put in place or discarded
    // What stood there before the command removed it (a description goes before the files it
    // describes are emptied): its mode is kept all the same.
    replaced_file_state removed_earlier{};
};

// Where a path leads: the path at the end of its symbolic links, which may not exist yet.
std::string place_behind_links(const std::string& given);

// Two paths name one file: the same file where both exist (another spelling, a hard or a
// symbolic link), the same place behind their links, normalised, where they do not yet.
bool names_same_file(const std::string& a, const std::string& b);

// Checks where `given` leads and makes the temporary file. Returns 0, or the exit status of a
// refusal after a message that names `what` ("the picture") and the output: 2 for a folder, a
// device, a FIFO or a socket, which can receive no file; 1 when the temporary file cannot be
// made beside the place.
int prepare_replaced_output(const std::string& given, std::string_view what, replaced_output& output,
                            const error_channel& errors);

// Opens the temporary file for writing; the descriptor, or -1 after a message.
int open_replaced_output(const replaced_output& output, const error_channel& errors);

// Writes `text` whole into the temporary file; false after a message naming `what` and the
// output (the temporary file then is discarded).
bool write_replaced_output(replaced_output& output, std::string_view text, const error_channel& errors);

// Puts the finished file in its place, or copies it to standard output; the temporary file is
// gone either way. False after a message.
bool put_output_in_place(replaced_output& output, std::string_view what, const error_channel& errors);

// Removes the temporary file of an output that will not be finished.
void discard_replaced_output(replaced_output& output);

}  // namespace sdof_frf
