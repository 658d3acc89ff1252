#pragma once

#include <array>

#include "fitting/fit_result.h"

namespace sdof_frf {

// Two modes whose half-power bands overlap, fitted together in one band:
//     Hc(ω) = A₁/D₁ + A₂/D₂ + R_up + R_low/ω²,   Dⱼ = ωⱼ² − ω² + 2iζⱼωⱼω,
// carried into the data's function as a single mode's model is (frf_model.h), by
// Levenberg–Marquardt over ln fn₁, ln ζ₁, A₁, ln fn₂, ln ζ₂, A₂ and the residual terms (twelve
// real parameters, the stopping rules of least_squares.h), from the two modes given. Apart, each
// mode's fit takes the other's peak for its own or its residual terms bend round it; together,
// neither pulls the other.
//
// Each mode's result holds its own fn, ζ, A (and k, m, c) with errors from the joint
// covariance of all twelve (standard or robust as the request asks, with its weights), so that
// what the two share the errors show; the band's residual terms; and the verdict of a single
// fit (the mode's χ² that of removing it from the joint model). `improvement` is how much the
// second mode explains beyond the fit of
// `alone` (a single mode in the same band): (S_alone − S_joint)/σ², the test of a mode found
// in the residual of another.
struct two_mode_result {
    std::array<fit_result, 2> modes;  // in rising fn; failure set in both where the joint fit failed
    double improvement = 0.0;
};

struct two_mode_start {
    fit_result first, second;  // their fn, ζ and A start the joint fit
};

two_mode_result fit_two_modes(const measured_values& data, const fit_request& request, const two_mode_start& start,
                              const fit_result* alone);

}  // namespace sdof_frf
