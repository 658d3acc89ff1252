#pragma once

#include <cstddef>
#include <vector>

#include <Eigen/Dense>

#include "fitting/fit_points.h"
#include "fitting/fit_result.h"
#include "fitting/fit_verdict.h"

namespace sdof_frf {

// The parts of a fit that the fit of one mode and the fit of two modes in one band share.

// The points of the request's band that can enter a fit (finite, and not 0 Hz or a zero value
// where the function cannot take them), their values scaled by a power of two near 1, weights
// of 1. Fills fit.used, fit.left_out and the band's ends; sets fit.failure where no point, fewer
// than `parameter_count` + 2 or only zeros are left. Returns the scale of compliance c (A of the
// scaled data is A·c; the inverse functions carry the inverse scale).
double gather_band_points(const measured_values& data, const fit_request& request, std::size_t parameter_count,
                          fit_result& fit, fit_points& points);

// fn, ζ, Q, A and k, m, c with their errors by the delta method, from a mode's parameters of
// the scaled data (fn, ζ, c·A, …) and their covariance (fn, ζ, Re, Im of c·A first); A then in
// the data's units (over c) and k, m and c by c.
void derive_fit_values(fit_result& fit, const parameter_vector& parameters, const Eigen::MatrixXd& covariance,
                       double compliance_scale);

// The grid round a fitted mode, as the verdict weighs it: the band's points, how many of its
// frequencies (rising) lie in the mode's half-power band, |f − fn| ≤ ζ·fn, and the larger step
// beside the frequency nearest fn (the first of two as near).
void add_grid_evidence(const std::vector<double>& frequency, const fit_result& fit, fit_evidence& evidence);

}  // namespace sdof_frf
