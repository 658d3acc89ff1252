#pragma once

#include <cstddef>

#include "fitting/fit_result.h"

namespace sdof_frf {

// What the verdict weighs beside the fit's own values.
struct fit_evidence {
    std::size_t points = 0;
    double points_in_half_power_band = 0.0;  // points within ζfn of fn
    double step_at_resonance = 0.0;          // Hz, the grid's spacing nearest fn
    // How much the mode explains beyond the noise: (Σw²|H|² − Σw²|r|²)/σ², a χ² of about
    // 2 ln n + 4 where the band holds noise alone (the best of about n chances).
    double mode_chi_square = 0.0;
    // The F-test of residual terms against none (P of an improvement as large by chance); NaN
    // where not made (the fit has them already).
    double residual_terms_p_value = 0.0;
};

// The verdict on a fit that converged: sets `failure` where its numbers cannot be used (no
// resonance in the band, a standard error that is not finite, fn outside the band by more than
// 3 standard errors and a half-power bandwidth, a model that misses the data with structure in
// its residual, a damping smaller than its own error), and adds the warnings a user should read
// with the numbers. Each text names what is wrong and what to try.
void judge_fit(fit_result& fit, const fit_evidence& evidence);

// The largest Δχ² that noise alone gives a mode's four parameters over n points: the best of
// about n frequencies, each a χ² of 4 degrees of freedom, with room to spare. A mode must
// explain more than this to be one.
double chance_chi_square(std::size_t points);

// The levels the verdict uses, stated once.
inline constexpr double refused_residual = 0.5;            // with a structured residual
inline constexpr double refused_autocorrelation = 0.5;     // with a large residual
inline constexpr double warned_residual = 0.15;
inline constexpr double warned_residual_terms_level = 0.01;  // the F-test's
inline constexpr double largest_constant_phase_off_axis = 45.0;  // degrees from 0° or 180°

}  // namespace sdof_frf
