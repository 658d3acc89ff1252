#pragma once

#include "fitting/fit_result.h"

namespace sdof_frf {

// The fit: a start in the data's own function (a linear least-squares form, reweighted, or the
// peak and its half-power band, whichever fits better), then Levenberg–Marquardt on the
// complex residual in the data's own function over ln fn, ln ζ, A (and the residual terms), so
// that ωn and ζ stay positive (see least_squares.h for the stopping rules); the data scaled by
// a power of two near 1 inside. Standard errors as `errors` asks, derived values by the delta
// method. Then the verdict: a failure where the numbers cannot be used, warnings where they
// should be read with care.
fit_result fit_frf(const measured_values& data, const fit_request& request);

// The model's value at frequency f (Hz), in the data's convention.
complex_value fitted_value(const fit_result& fit, double frequency);

}  // namespace sdof_frf
