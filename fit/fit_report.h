#pragma once

#include <string>

#include "fit/fit_options.h"
#include "fitting/frf_fit.h"
#include "formats/measured_frf.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// What a fit was made of: the command line, the input as read, the form its values were read in.
struct fit_description {
    const fit_options& options;
    const measured_frf& measured;
    value_form form;
};

// The fit as people read it: the input, the function, the band and the points, then each value
// with its standard error (to the second significant digit of the error, and never fewer than
// 7 digits), in the units the data implies where --units or the input names them, and what the
// errors assume.
std::string fit_report_text(const fit_description& description, const fit_result& fit);

// The fit as one JSON object with exactly the keys input, record, record_name, function, units,
// form, weights, errors, band_hz, points, points_left_out, degrees_of_freedom,
// natural_frequency_hz, damping_ratio, q, stiffness, mass, damping_coefficient, modal_constant,
// standard_error (natural_frequency_hz, damping_ratio, q, stiffness, mass, damping_coefficient,
// modal_constant with real, imag and magnitude), residuals, normalized_rms_residual,
// conjugate_convention and warnings; numbers as the shortest text that reads back as the same
// double, null for what has no value or is not finite.
std::string fit_json(const fit_description& description, const fit_result& fit);

// The points fitted, measured and modelled, in the data's function and convention.
void write_model_table(text_stream& table, const measured_frf& measured, const fit_result& fit);

}  // namespace sdof_frf
