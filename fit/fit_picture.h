#pragma once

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

}  // namespace sdof_frf
