/*
 * Builds pieces of gnuplot script text. The terminal line is chosen by a picture's file-name
 * extension, numbers are written so gnuplot reads them back exactly or skips them, and strings are
 * quoted. It also gives a foot strip for multiplots and the steps that keep tick labels apart.
 * Each function returns or appends text and keeps no state.
 */
#include "text/gnuplot_text.h"

#include <charconv>
#include <cmath>

namespace sdof_frf {

picture_format picture_format_of(std::string_view path)
{
    // This match is case-sensitive, unlike picture_format_named, and any other name falls to SVG.
    if (path.ends_with(".png")) return picture_format::png;
    if (path.ends_with(".pdf")) return picture_format::pdf;
    return picture_format::svg;
}

std::optional<picture_format> picture_format_named(std::string_view path)
{
    // Only the part after the last dot counts, so "fit.svg.png" is PNG. A name without a dot gives
    // nothing.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension;
    // ASCII capitals are folded to lower case, so ".PDF" matches.
    for (char c : path.substr(dot + 1)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "svg") return picture_format::svg;
    if (extension == "png") return picture_format::png;
    if (extension == "pdf") return picture_format::pdf;
    return std::nullopt;
}

std::string gnuplot_terminal(picture_format format, int width, int height, int text_size, int pdf_height_cm)
{
    const std::string size = std::to_string(width) + "," + std::to_string(height);
    const std::string font = "font 'sans," + std::to_string(text_size) + "' background rgb 'white'\n";
    switch (format) {
    case picture_format::png: return "set terminal pngcairo size " + size + " noenhanced " + font;
    // Points on a page 25 cm wide: 709 of them, text of 8 points and more.
    case picture_format::pdf:
        // The PDF line ignores width, height and text_size.
        return "set terminal pdfcairo size 25cm," + std::to_string(pdf_height_cm) + "cm noenhanced font 'sans,8'\n";
    case picture_format::svg: break;
    }
    return "set terminal svg size " + size + " dynamic noenhanced " + font;
}

void append_gnuplot_number(std::string& script, double value)
{
    if (!std::isfinite(value)) {
        script += "NaN";
        return;
    }
    char text[32];
    // to_chars without a format gives the shortest text that reads back as the same double.
    script.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string gnuplot_number(double value)
{
    std::string text;
    append_gnuplot_number(text, value);
    return text;
}

std::string gnuplot_quoted(std::string_view text)
{
    std::string result = "'";
    // A quote inside is doubled: it's becomes 'it''s'.
    for (char c : text) result += c == '\'' ? std::string("''") : std::string(1, c);
    return result + "'";
}

std::string axis_style_number(double value)
{
    char text[32];
    // General format with 4 significant digits, like %.4g: 0.00001 gives "1e-05".
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 4).ptr);
}

double nice_step(double span, double most_intervals)
{
    // Zero, negative or non-finite spans and fewer than one interval come back unchanged; NaN
    // fails the comparisons too.
    if (!(span > 0.0) || !std::isfinite(span) || !(most_intervals >= 1.0)) return span;
    // Span 37 with at most 5 intervals: 7.4 gives decade 1. Steps 1, 2 and 5 give 37, 18.5 and 7.4
    // intervals. Decade 10 then gives 3.7, so the step is 10.
    double decade = std::pow(10.0, std::floor(std::log10(span / most_intervals)));
    for (;;) {
        for (double multiple : {1.0, 2.0, 5.0})
            if (span / (multiple * decade) <= most_intervals) return multiple * decade;
        decade *= 10.0;
    }
}

std::string gnuplot_pdf_terminal(double width_inches, double height_inches, int text_points)
{
    return "set terminal pdfcairo size " + gnuplot_number(width_inches) + "in," + gnuplot_number(height_inches) +
           "in noenhanced font 'sans," + std::to_string(text_points) + "'\n";
}

double tick_step_for(double span)
{
    // Span 7: 3.5 gives decade 1. Steps 1 and 2 leave more than 3 intervals, and 7 / 5 = 1.4 gives
    // step 5.
    const double decade = std::pow(10.0, std::floor(std::log10(span / 2.0)));  // span / decade in [2, 20)
    for (double multiple : {1.0, 2.0, 5.0})
        if (span / (multiple * decade) <= 3.0) return multiple * decade;
    return 10.0 * decade;
}

std::string gnuplot_foot_strip(double height)
{
    // to_string writes the height with six decimals, 0.1 as "0.100000".
    return "set origin 0,0\nset size 1," + std::to_string(height) +
           "\nunset border\nunset tics\nunset grid\nunset title\nunset xlabel\nunset ylabel\n"
           "set size noratio\nset xrange [0:1]\nset yrange [0:1]\n";
}

bool nyquist_scales_equal(double real_span, double imaginary_span)
{
    constexpr double most_uneven = 50.0;
    // Spans that are zero, negative or NaN fail the first tests and get separate scales.
    return real_span > 0.0 && imaginary_span > 0.0 && imaginary_span / real_span < most_uneven &&
           real_span / imaginary_span < most_uneven;
}

}  // namespace sdof_frf
