#pragma once

#include <optional>

#include "fitting/fit_points.h"

namespace sdof_frf {

// A start for the fit of one mode to `points` in the data's own function (no residual terms),
// with ωn > 0 and ζ > 0; nothing where neither start finds one.
//
// Two starts, the better by the sum of squares it leaves:
// - the peak: ωn where |H| peaks (where it dips, for the inverse functions), ζ from the width
//   of its half-power band, A from the value there;
// - the linear form of the model in the data's own function, H·D(ω) − g(ω)·A = 0 (or
//   g(ω)·A·H − D(ω) = 0 for the inverse functions), D = ωn² − ω² + 2iζωnω, a least-squares
//   problem in ωn², 2ζωn, Re A and Im A. Its equation errors are the residuals times D (or
//   times g·A), so it is weighted by 1/|D| of the previous solution (Sanathanan and Koerner,
//   the first pass by the peak's D) or by 1/|g|, so that no end of the band dominates.
std::optional<parameter_vector> start_of_fit(const frf_model& model, const fit_points& points);

// The sum of squares of the weighted residuals of `parameters` (natural: ωn, ζ, A, ...).
double weighted_sum_of_squares(const frf_model& model, const fit_points& points, const parameter_vector& parameters);

}  // namespace sdof_frf
