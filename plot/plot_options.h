#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formats/measured_input.h"
#include "options/command_line.h"
#include "results/function_catalogue.h"
#include "results/response_catalogue.h"
#include "stream/error_report.h"
#include "text/gnuplot_text.h"
#include "units/units.h"

namespace sdof_frf {

// How magnitudes are drawn: on a logarithmic axis, or in decibels (20·log10) on a linear one.
enum class magnitude_scale { logarithmic, decibels };

// The picture's format, from its file name's extension: .png and .pdf, SVG otherwise.

// A panel of the picture: a function's magnitude over its phase, a response's amplitude over
// its phase, or the compliance's Nyquist plot.
struct panel_item {
    bool nyquist = false;
    transfer_function function = transfer_function::nd_compliance;
    std::optional<response_quantity> response;  // a response's panel, not the function's
};

// A range of an axis, low below high, as the user wrote it.
struct value_range {
    double low, high;
};

// A picture's size: pixels for SVG and PNG, inches for PDF.
struct picture_size {
    double width, height;
};

// The most runs one picture compares: each gets a colour of its own that stays apart from the
// others also for colour-blind eyes.
inline constexpr std::size_t largest_run_count = 8;

struct plot_options {
    std::vector<std::string> folders;  // as given; the current folder when none is
    // The picture: sdof_frf_plots.svg in the folder of a single run, in the current folder for a
    // comparison, unless --output names one; "-" for standard output.
    std::string output;
    std::optional<units> unit_system;  // without it the labels name the quantity only
    bool log_frequency = false;
    bool linear_frequency = false;  // even for runs on logarithmic grids
    magnitude_scale magnitude = magnitude_scale::logarithmic;
    // The panels in drawing order; empty: every function the runs hold, then the Nyquist plot.
    std::vector<panel_item> panels;
    bool mark_points = false;  // the characteristic points marked where a description tells them
    picture_format format = picture_format::svg;
    bool unknown_extension = false;  // an output named for no format of ours: refused, never written
    // The user's words and limits: every text as written.
    std::string title;                 // empty: the picture's own heading
    std::vector<std::string> labels;   // one per run, in the order of the folders; empty: the folders
    std::optional<value_range> frequency_range;  // Hz
    std::optional<value_range> magnitude_range;  // every magnitude panel, in its axis's units (dB with --magnitude db)
    std::vector<std::pair<std::string, value_range>> magnitude_ranges;  // NAME=LO:HI, a panel's own
    std::optional<picture_size> size;  // pixels (SVG, PNG) or inches (PDF)
    double font_scale = 1.0;
    bool minor_grid = false;           // --grid: minor grid lines beside the major ones
    bool legend = true;
    bool unwrap_phase = false;
    bool skip_missing = false;         // a panel a run lacks leaves that run out of it, said
    // A measurement drawn over the runs (--measured with --record, --columns, --form and
    // --measured-function), and the model sdof_frf_fit fits to it (--fit).
    std::optional<measured_request> measured;
    bool fit = false;
};

// sdof_frf_plot's command line: its options, its synopsis and its --help, in one place.
const command_spec& plot_command_spec();

// Reads the command line; `refused` after a message naming the problem and the hint to --help.
command_line_verdict read_plot_options(int argc, const char* const* argv, plot_options& options,
                                       const error_channel& errors);

}  // namespace sdof_frf
