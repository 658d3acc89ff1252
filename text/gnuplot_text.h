#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdof_frf {

// The texts of the gnuplot scripts behind every picture: the plot's and the fit's.

enum class picture_format { svg, png, pdf };

// The format a picture's name asks for: .png and .pdf, SVG otherwise.
picture_format picture_format_of(std::string_view path);

// The format a picture's name asks for: .svg, .png or .pdf in any letter case; nothing for any
// other name, which no picture is written under.
std::optional<picture_format> picture_format_named(std::string_view path);

// "set terminal …": `width` × `height` pixels with fonts of `text_size` for SVG and PNG
// (white, no enhanced text: names appear as they are); PDF 25 cm wide and `pdf_height_cm`
// high, with text of 8 points.
std::string gnuplot_terminal(picture_format format, int width, int height, int text_size, int pdf_height_cm);
// A PDF page of the size given in inches, its text `text_points` points.
std::string gnuplot_pdf_terminal(double width_inches, double height_inches, int text_points);

// A number as data or a command takes it: the shortest text that reads back as the same double,
// NaN for what is not finite (gnuplot leaves such a point out).
void append_gnuplot_number(std::string& script, double value);
std::string gnuplot_number(double value);

// A gnuplot string in single quotes, in which a quote is written twice.
std::string gnuplot_quoted(std::string_view text);

// A number of a legend or a title as the axes print theirs ("%g" with 4 digits: 1e-05).
std::string axis_style_number(double value);

// The commands that turn the next plot of a multiplot into a strip across the picture's foot,
// `height` of the picture high, without border, tics, grid, titles or labels, its graph 0 to 1
// both ways: a place for a legend or a caption.
std::string gnuplot_foot_strip(double height);

// Whether a Nyquist plot takes equal scales on both axes ("set size ratio -1"), so that a circle
// is a circle: while the two spans are within 50:1 of each other. Beyond that (or with a span of
// nothing) each axis takes its own scale ("set size noratio"): equal scales would squeeze the
// plot into a line without room for its tick labels.
bool nyquist_scales_equal(double real_span, double imaginary_span);

// A tick step of 1, 2 or 5 times a power of ten that gives two or three ticks over `span`.
double tick_step_for(double span);

// The smallest step of 1, 2 or 5 times a power of ten that cuts `span` into at most
// `most_intervals` intervals: ticks that leave room for their labels.
double nice_step(double span, double most_intervals);

}  // namespace sdof_frf
