/*
 * Decides whether a converged fit's numbers may be used and what a user should be warned of.
 * judge_fit first runs its refusal tests in a fixed order and returns at the first that holds,
 * writing one reason into the fit's failure. Only a fit that passes all of them reaches the
 * warning tests, several of which may add texts to its warnings. chance_chi_square gives the
 * threshold that the first refusal compares the mode's χ² against.
 */
#include "fitting/fit_verdict.h"

#include <charconv>
#include <cmath>

#include "text/message_number.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

std::string shown(double value) { return text_with_digits(value, 4); }

constexpr const char* one_peak_advice = "choose a band round one peak with --from and --to";

// A residual below this is the rounding of the data and the model: its shape tells nothing.
constexpr double rounding_residual = 1e-8;

// Returns void, so `return refuse(...)` both sets the failure and leaves judge_fit before any
// later test.
void refuse(fit_result& fit, std::string reason) { fit.failure = std::move(reason); }

}  // namespace

// For 100 points: 4·ln 101 + 24 ≈ 18.46 + 24 ≈ 42.46.
double chance_chi_square(std::size_t points) { return 4.0 * std::log(static_cast<double>(points) + 1.0) + 24.0; }

void judge_fit(fit_result& fit, const fit_evidence& evidence)
{
    const double fn = fit.natural_frequency.value, fn_error = fit.natural_frequency.standard_error;
    const double zeta = fit.damping_ratio.value, zeta_error = fit.damping_ratio.standard_error;
    // The half-power bandwidth in Hz, 2ζfn.
    const double bandwidth = 2.0 * zeta * fn;
    const std::string band = shown(fit.band_low) + " Hz to " + shown(fit.band_high) + " Hz";

    // What cannot be used.
    if (!(std::abs(fit.modal_constant) > 0.0) || evidence.mode_chi_square < chance_chi_square(evidence.points))
        return refuse(fit, "the data holds no resonance in the band (" + band +
                               ") that stands clear of its noise: " + one_peak_advice +
                               ", or check that the data is a frequency response");
    // A singular normal matrix gives NaN standard errors, which fail isfinite here.
    const double errors[] = {fn_error, zeta_error, fit.modal_constant_magnitude.standard_error};
    for (double error : errors)
        if (!std::isfinite(error))
            return refuse(fit, "the data does not determine the mode: a standard error is not finite (fn " + shown(fn) +
                                   " Hz, damping ratio " + shown(zeta) + "); " + one_peak_advice);
    // With fn 100 Hz, se(fn) 0.5 and ζ 0.01, the bandwidth is 2 Hz and the reach 3.5 Hz: a band of
    // 90 to 110 Hz accepts fn up to 113.5 Hz.
    const double reach = 3.0 * fn_error + bandwidth;
    if (fn < fit.band_low - reach || fn > fit.band_high + reach)
        return refuse(fit, "the fitted natural frequency, " + shown(fn) + " Hz, lies outside the band (" + band +
                               ") by more than 3 standard errors and a half-power bandwidth: the data shows no "
                               "resonance there; " + one_peak_advice);
    // Both levels must hold: a large residual without structure is only warned of further down.
    if (fit.normalized_rms_residual >= refused_residual && fit.residual_autocorrelation >= refused_autocorrelation)
        return refuse(fit, "the model misses the data: normalized RMS residual " + shown(fit.normalized_rms_residual) +
                               " with structure along the frequency (lag-1 autocorrelation " +
                               shown(fit.residual_autocorrelation) + "); the band may hold more than one mode (" +
                               one_peak_advice + ", or add --residuals), or the data is not the function named "
                               "(--function) or not real and imaginary parts (--form)");
    // A damping between one and two of its errors passes here and is warned of further down.
    if (zeta < zeta_error)
        return refuse(fit, "the damping is not resolved: damping ratio " + shown(zeta) + " ± " + shown(zeta_error) +
                               ", smaller than its own standard error; the band holds no clear resonance (" +
                               one_peak_advice + ") or too few points across the peak (a finer frequency step)");

    // What should be read with care.
    auto warn = [&fit](std::string text) { fit.warnings.push_back(std::move(text)); };
    if (fit.normalized_rms_residual >= warned_residual)
        warn("the normalized RMS residual is " + shown(fit.normalized_rms_residual) +
             ": the data is noisy or the model leaves part of it unexplained");
    // For 100 points the threshold is 0.3; rounding_residual keeps the pattern of a near-exact
    // fit's rounding from warning.
    if (fit.residual_autocorrelation > 3.0 / std::sqrt(static_cast<double>(evidence.points)) &&
        fit.normalized_rms_residual > rounding_residual)
        warn("the residual holds what one mode does not explain (lag-1 autocorrelation " +
             shown(fit.residual_autocorrelation) + "): another mode near the band, or --residuals");
    if (zeta < 2.0 * zeta_error)
        warn("the damping ratio is less than twice its standard error: damping barely resolved");
    if (evidence.points_in_half_power_band < 3.0 || bandwidth < evidence.step_at_resonance)
        warn("damping not resolved by the grid: " + shown(evidence.points_in_half_power_band) +
             " points in the half-power band of " + shown(bandwidth) + " Hz (frequency step " +
             shown(evidence.step_at_resonance) + " Hz)");
    // Where fn stands in the band, 0 to 1: on a logarithmic scale over more than two decades.
    const bool logarithmic = fit.band_low > 0.0 && fit.band_high > 100.0 * fit.band_low;
    // Over a band of 1 to 1000 Hz, fn 10 Hz stands at ln 10/ln 1000 ≈ 0.33 on the logarithmic
    // scale, where the linear (10 − 1)/999 ≈ 0.009 would warn of the outer 2 %.
    const double place = logarithmic ? std::log(fn / fit.band_low) / std::log(fit.band_high / fit.band_low)
                                     : (fn - fit.band_low) / (fit.band_high - fit.band_low);
    // An fn outside the band but within the reach tested above arrives here as a warning only.
    if (fn < fit.band_low || fn > fit.band_high)
        warn("the natural frequency lies outside the band: widen it with --from and --to");
    else if (place < 0.02 || place > 0.98)
        warn("the natural frequency lies in the outer 2 % of the band: centre the band on the peak");
    const double phase = std::fabs(std::arg(fit.modal_constant)) * (180.0 / pi);
    // fmin folds the phase onto its distance from the real axis: an argument of −150° gives 150°,
    // which is 30° off axis and passes.
    if (std::fmin(phase, 180.0 - phase) > largest_constant_phase_off_axis)
        warn("the modal constant's phase is " + shown(std::arg(fit.modal_constant) * (180.0 / pi)) +
             " degrees, far from 0 or 180: the data is likely not the function named (--function)");
    // Where no F-test was made the p-value is NaN, and a comparison with NaN is false, so no
    // warning follows.
    if (evidence.residual_terms_p_value < warned_residual_terms_level)
        warn("a mode outside the band shapes the data (residual terms improve the fit at the 1 % level, p = " +
             shown(evidence.residual_terms_p_value) + "): add --residuals");
}

}  // namespace sdof_frf
