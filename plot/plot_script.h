#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plot/plot_data.h"
#include "plot/plot_options.h"

namespace sdof_frf {

// One run of the picture: its folder or table as given on the command line, what was read of
// it, and what the legend says of its units ("converted from English units", "units unknown").
struct plot_run {
    std::string folder;
    std::unique_ptr<plot_data> data;
    std::string units_note;
    // A measurement is drawn as points, the model fitted to it dashed; each names itself in the
    // legend (`legend`), where a run is named by its folder and system.
    enum class kind { run, measured, fitted } drawn_as = kind::run;
    std::string legend;
};

// The units the picture's labels name; none where a run's units are unknown.
using picture_units = std::optional<units>;

// The picture's measures, in pixels (a PDF's in pixels of 182.88 to the inch, as 1800 of them
// are its default 25 cm): 1800 wide by default, each row of cells 650 high (a function's
// magnitude and phase panels share a cell, 325 each), a heading strip above and a legend strip
// below, text of 16 pixels; everything in proportion at other widths and font scales. A
// height given with --size shares what the strips leave among the rows.
struct picture_geometry {
    double width = 0.0, height = 0.0;
    int columns = 1, rows = 1;
    double heading = 0.0, legend = 0.0, row = 0.0;
    double text = 16.0, heading_text = 20.0;
    double minimum_height = 0.0;  // the least height at this width in which every panel is readable
};

inline constexpr double pixels_per_inch = 182.88;

picture_geometry plan_picture(const plot_options& options, std::size_t panel_cells, std::size_t run_count);

// The gnuplot commands, data included, that draw the picture into `picture_path`: for each of
// the panels asked for (a function's magnitude over its phase, or the compliance's Nyquist
// plot), every run that holds it in its own colour, with a legend when there are several. A
// panel without a drawable point says so; one with a single point shows it as a point; every
// range gnuplot could not find by itself is given.
std::string make_plot_script(const std::vector<plot_run>& runs, const plot_options& options, picture_units labelled,
                             const std::string& picture_path);

// The picture's title in its file: the program and the runs.
std::string picture_title(const std::vector<plot_run>& runs);

}  // namespace sdof_frf
