#pragma once

#include <array>
#include <string>
#include <vector>

#include "fit/fit_options.h"
#include "fitting/frf_fit.h"
#include "fitting/mode_fit.h"
#include "formats/measured_frf.h"
#include "stream/error_report.h"

namespace sdof_frf {

// Whether this build draws pictures: gnuplot runs as a POSIX child process.
bool fit_pictures_drawable();

// The measured points and the fitted curve, magnitude and phase over frequency and the Nyquist
// plot, fn and ζ in the title, drawn by gnuplot into `path` (SVG; PNG or PDF by the extension
// of `named`). False after a message.
bool draw_fit_picture(const fit_options& options, const measured_frf& measured, const fit_result& fit,
                      const std::string& named, const std::string& path, const error_channel& errors);

// The modes of one record: the measured points of their bands, the sum of the modal terms over
// them (without residual terms: a narrow band's two residuals are nearly one, and either alone
// would move the sum between the bands), each mode on its own (thin), each fn dashed. False
// after a message.
bool draw_modes_picture(const fit_options& options, const measured_frf& measured, const std::vector<mode_fit>& modes,
                        const std::string& named, const std::string& path, const error_channel& errors);

// One record of a picture of many: its number and name, and its magnitudes along its modes'
// bands: frequency, measured and the sum of the modal terms (NaN where none was fitted).
struct drawn_record {
    int record = 0;
    std::string name;
    transfer_function function = transfer_function::compliance;
    std::vector<std::array<double, 3>> points;
};

// The records that were kept (at most most_drawn_records, the first), each a small magnitude
// panel, and a caption that names the records left out of `total`. False after a message.
inline constexpr std::size_t most_drawn_records = 12;
bool draw_records_picture(const fit_options& options, const std::vector<drawn_record>& records, std::size_t total,
                          const std::string& named, const std::string& path, const error_channel& errors);

}  // namespace sdof_frf
