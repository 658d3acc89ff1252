#pragma once

#include <string>
#include <vector>

namespace sdof_frf_test {

// A text of an SVG picture as gnuplot places it, and the box it covers: a character of sans
// text about 0.6 of the font's size wide, the line from 0.8 of it above the baseline to 0.25
// below; a text turned by −90° runs upward from its anchor.
struct text_box {
    std::string text;
    double left, right, top, bottom;
};

std::vector<text_box> text_boxes(const std::string& svg);

// What makes a picture unreadable, a line each: two texts whose boxes overlap, a text that
// leaves the picture's viewBox. Empty for a readable picture.
std::vector<std::string> text_faults(const std::string& svg);

}  // namespace sdof_frf_test
