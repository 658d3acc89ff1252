#pragma once

#include <string>

#include "fit/fit_options.h"
#include "fitting/frf_fit.h"
#include "formats/measured_frf.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// The fit as people read it: the input, the function, the band and the points, then each value
// with its standard error, in the units the data implies where --units names them.
std::string fit_report_text(const fit_options& options, const measured_frf& measured, const fit_result& fit);

// The fit as one JSON object with exactly the keys input, function, band_hz, points,
// points_left_out, natural_frequency_hz, damping_ratio, q, stiffness, mass,
// damping_coefficient, modal_constant, standard_error, residuals, normalized_rms_residual and
// conjugate_convention; numbers as the shortest text that reads back as the same double, null
// for what has no value or is not finite.
std::string fit_json(const fit_options& options, const fit_result& fit);

// The points fitted, measured and modelled, in the data's function and convention.
void write_model_table(text_stream& table, const measured_frf& measured, const fit_result& fit);

}  // namespace sdof_frf
