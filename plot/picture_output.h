#pragma once

#include <string>

#include "plot/plot_options.h"
#include "stream/error_report.h"
#include "stream/replaced_output.h"

namespace sdof_frf {

// Checks the output before anything is drawn: not a folder, a device or a FIFO, not one of the
// result files it reads; then makes the file to draw into beside it (following a link to where
// it points), which proves the folder writable. Returns 0, or the exit status of a refusal
// after its message.
int prepare_picture(const plot_options& options, replaced_output& picture, const error_channel& errors);

// Names the drawn picture in its file (its SVG title, which gnuplot leaves as "Gnuplot"); false
// after a message.
bool set_picture_title(const replaced_output& picture, const std::string& title, const error_channel& errors);

}  // namespace sdof_frf
