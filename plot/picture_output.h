#pragma once

#include <string>

#include "plot/plot_options.h"
#include "stream/error_report.h"

namespace sdof_frf {

// Where the picture is drawn until it is complete, and what became of the checks before it.
struct picture_target {
    std::string drawing_path;  // a new file beside the output; empty when the output was refused
    int status = 0;            // the exit status of a refusal: 2 for the command line, 1 otherwise
};

// Checks the output before anything is drawn: not a folder, not one of the result files; then
// makes the file to draw into beside it, which proves the folder writable. A refusal is
// reported.
picture_target prepare_picture(const plot_options& options, const error_channel& errors);

// Puts the drawn picture in the output's place in one step; false, after a message, when it
// cannot. The drawing file is gone either way.
bool put_picture_in_place(const picture_target& target, const std::string& output, const error_channel& errors);

// Names the drawn picture in its file (its SVG title, which gnuplot leaves as "Gnuplot"); false
// after a message.
bool set_picture_title(const picture_target& target, const std::string& title, const error_channel& errors);

// Removes the drawing file of a picture that will not be finished.
void discard_picture(const picture_target& target);

}  // namespace sdof_frf
