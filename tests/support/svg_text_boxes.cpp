/*
 * Estimates where each gnuplot-placed text of an SVG lies, and reports texts that overlap one
 * another or leave the viewBox. text_boxes matches each translated group with its font size,
 * anchor and text, then sizes a box from the character count. text_faults checks each box against
 * the viewBox bounds and against every later box.
 */
#include "tests/support/svg_text_boxes.h"

#include <regex>

namespace sdof_frf_test {

namespace {

bool overlap(const text_box& a, const text_box& b)
{
    // The inequalities are strict, so boxes that only touch at an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string placed_at(const text_box& box)
{
    return "\"" + box.text + "\" at " + std::to_string(box.left) + "," + std::to_string(box.top);
}

}  // namespace

std::vector<text_box> text_boxes(const std::string& svg)
{
    // Captures translate x and y, an optional −90° rotation, font size, anchor and text.
    // Attributes must appear in this order, and text containing '<' does not match.
    static const std::regex placed(
        R"re(<g transform="translate\(([-0-9.]+),([-0-9.]+)\)( rotate\(-90\))?"[^>]*font-size="([0-9.]+)"\s*text-anchor="([a-z]+)"[^>]*>\s*<text>([^<]*)</text>)re");
    std::vector<text_box> boxes;
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), placed); match != std::sregex_iterator(); ++match) {
        const std::string text = (*match)[6];
        if (text.empty()) continue;
        std::size_t characters = 0;
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so the two-byte "ζ" counts as one
        // character.
        for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
        const double x = std::stod((*match)[1]), y = std::stod((*match)[2]), size = std::stod((*match)[4]);
        const double length = 0.6 * size * static_cast<double>(characters);
        const std::string anchor = (*match)[5];
        // Offset of the text's start along its direction: at size 10, four characters are 24 long,
        // so "middle" gives −12 and "end" gives −24.
        const double start = anchor == "start" ? 0.0 : anchor == "middle" ? -length / 2.0 : -length;
        // A turned text's box runs from y − start − length up to y − start, and across from x −
        // 0.8 size to x + 0.25 size.
        if ((*match)[3].matched)  // upward: along −y
            boxes.push_back({text, x - 0.8 * size, x + 0.25 * size, y - start - length, y - start});
        else
            boxes.push_back({text, x + start, x + start + length, y - 0.8 * size, y + 0.25 * size});
    }
    return boxes;
}

std::vector<std::string> text_faults(const std::string& svg)
{
    std::vector<std::string> faults;
    std::smatch view;
    // Only a viewBox whose origin is 0 0 is recognised.
    if (!std::regex_search(svg, view, std::regex(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re"))) return {"no viewBox"};
    const double width = std::stod(view[1]), height = std::stod(view[2]);
    const std::vector<text_box> boxes = text_boxes(svg);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const text_box& box = boxes[i];
        if (!(box.left >= 0.0 && box.right <= width && box.top >= 0.0 && box.bottom <= height))
            faults.push_back(placed_at(box) + " leaves the picture");
        // Starting j after i checks each pair once.
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (overlap(box, boxes[j])) faults.push_back(placed_at(box) + " and " + placed_at(boxes[j]) + " overlap");
    }
    return faults;
}

}  // namespace sdof_frf_test
