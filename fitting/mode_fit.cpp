#include "fitting/mode_fit.h"

#include <cmath>
#include <optional>

#include "fitting/frf_fit.h"
#include "fitting/fit_verdict.h"
#include "fitting/frf_model.h"
#include "fitting/two_mode_fit.h"
#include "units/circle_constants.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// Modes closer than this many half-power bandwidths of the wider are each warned of the other.
constexpr double close_bandwidths = 1.5;

}  // namespace

namespace {

bool has_parameters(const fit_result& fit) { return fit.natural_frequency.value > 0.0 && fit.damping_ratio.value > 0.0; }

bool within_close_reach(const fit_result& a, const fit_result& b)
{
    const double wider = std::fmax(2.0 * a.damping_ratio.value * a.natural_frequency.value,
                                   2.0 * b.damping_ratio.value * b.natural_frequency.value);
    return std::fabs(a.natural_frequency.value - b.natural_frequency.value) < close_bandwidths * wider;
}

bool both_usable(const two_mode_result& joint) { return joint.modes[0].failure.empty() && joint.modes[1].failure.empty(); }

// Where a mode's fit leaves structure in its residual, a second mode it has taken for part of
// its own peak: the largest difference between the data and the fit in its band, as a mode of
// the same damping whose peak is that difference (A = 2iζωn²·Hc at resonance, Hc the
// difference in compliance form).
fit_result hidden_mode_start(const measured_values& data, transfer_function function, const fit_result& fit)
{
    fit_result start = fit;
    double largest = -1.0;
    for (std::size_t k : fit.used) {
        const double f = data.frequency[k];
        const complex_value measured(data.real[k], data.imag[k]), model = fitted_value(fit, f);
        const complex_value difference = measured - model;
        if (std::abs(difference) <= largest || f <= 0.0) continue;
        largest = std::abs(difference);
        const complex_value gain = function_gain(function, two_pi * f);
        complex_value compliance =
            is_inverse_function(function) ? 1.0 / (gain * measured) - 1.0 / (gain * model) : difference / gain;
        if (fit.conjugate_convention) compliance = std::conj(compliance);
        const double zeta = fit.damping_ratio.value, omega = two_pi * f;
        const complex_value constant = compliance * complex_value(0.0, 2.0 * zeta * omega * omega);
        start.parameters[natural_frequency_index] = f;
        start.parameters[damping_ratio_index] = zeta;
        start.parameters[constant_real_index] = constant.real();
        start.parameters[constant_imag_index] = constant.imag();
    }
    return start;
}

}  // namespace

std::vector<mode_fit> fit_modes(const measured_values& data, const modes_request& request)
{
    const mode_search search =
        find_mode_bands(data, request.fit.function, request.most, request.fit.from, request.fit.to);
    std::vector<mode_fit> modes;
    for (const mode_band& band : search.bands) {
        fit_request each = request.fit;
        each.from = band.from_hz;
        each.to = band.to_hz;
        each.with_residuals = true;
        modes.push_back({band, fit_frf(data, each)});
    }
    // Two peaks whose half-power bands overlap, each fitted apart, bend each other's fits: they
    // are fitted together over both bands, where that fit is usable.
    // The joint fit each mode came from (0: fitted alone), so that a warning can say so.
    std::vector<int> joint_of(modes.size(), 0);
    int joints = 0;
    for (std::size_t i = 0; i + 1 < modes.size(); ++i) {
        const fit_result& a = modes[i].fit;
        const fit_result& b = modes[i + 1].fit;
        if (!has_parameters(a) || !has_parameters(b) || !within_close_reach(a, b)) continue;
        fit_request both = request.fit;
        both.from = modes[i].band.from_hz;
        both.to = modes[i + 1].band.to_hz;
        const two_mode_result joint = fit_two_modes(data, both, {a, b}, nullptr);
        if (!both_usable(joint)) continue;
        ++joints;
        for (std::size_t m = 0; m < 2; ++m) {
            modes[i + m].fit = joint.modes[m];
            modes[i + m].band.from_hz = modes[i].band.from_hz;
            modes[i + m].band.to_hz = modes[i + 1].band.to_hz;
            joint_of[i + m] = joints;
        }
        ++i;
    }
    // A mode whose fit leaves structure may hold a second one that shows no peak of its own (two
    // modes of opposite sign merge into one hump): the two are fitted together in its band, and
    // the second is kept where it explains more than noise could (the verdict's χ² of a mode),
    // while the modes asked for (--modes N) are not all there.
    for (std::size_t i = 0; i < modes.size() && !(request.most && modes.size() >= *request.most); ++i) {
        if (joint_of[i] != 0) continue;
        fit_request band = request.fit;
        band.from = modes[i].band.from_hz;
        band.to = modes[i].band.to_hz;
        fit_result alone = modes[i].fit;
        // Relative weights taken from one mode's model do not settle where the band holds two:
        // the uniform fit then starts the search.
        if (!has_parameters(alone) && band.weighting == fit_weighting::relative) {
            fit_request uniform = band;
            uniform.with_residuals = true;
            uniform.weighting = fit_weighting::uniform;
            uniform.errors = fit_error_kind::standard;
            alone = fit_frf(data, uniform);
        }
        if (!has_parameters(alone)) continue;
        const double n = static_cast<double>(alone.used.size());
        if (!(alone.residual_autocorrelation > 3.0 / std::sqrt(n) && alone.normalized_rms_residual > 1e-8)) continue;
        // One mode fitted to two may have taken the data's conjugate for a better fit of its
        // hump: the two are then tried in both conventions, the one that explains more kept.
        std::optional<two_mode_result> best;
        for (const bool flipped : {false, true}) {
            if (flipped && !alone.conjugate_convention) break;
            fit_result first = alone;
            if (flipped) {
                first.conjugate_convention = false;
                first.parameters[constant_imag_index] = -first.parameters[constant_imag_index];
            }
            const two_mode_result joint = fit_two_modes(data, band, {first, hidden_mode_start(data, request.fit.function, first)}, &alone);
            if (both_usable(joint) && joint.improvement > chance_chi_square(alone.used.size()) &&
                (!best || joint.improvement > best->improvement))
                best = joint;
        }
        if (!best) continue;
        const two_mode_result& joint = *best;
        mode_fit second = modes[i];
        modes[i].fit = joint.modes[0];
        second.fit = joint.modes[1];
        second.band.peak_hz = joint.modes[1].natural_frequency.value;
        modes.insert(modes.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(second));
        joint_of[i] = ++joints;
        joint_of.insert(joint_of.begin() + static_cast<std::ptrdiff_t>(i) + 1, joints);
        ++i;
    }
    for (std::size_t i = 0; i < modes.size(); ++i) {
        for (std::size_t j = 0; j < modes.size(); ++j) {
            if (i == j || !modes[i].fit.failure.empty() || !modes[j].fit.failure.empty()) continue;
            const fit_result& a = modes[i].fit;
            const fit_result& b = modes[j].fit;
            if (!within_close_reach(a, b)) continue;
            const bool together = joint_of[i] != 0 && joint_of[i] == joint_of[j];
            modes[i].fit.warnings.push_back(
                "another mode stands within 1.5 half-power bandwidths, at " + text_with_digits(b.natural_frequency.value, 6) +
                (together ? " Hz: the two are fitted together, and their errors hold what they share"
                          : " Hz: the two are fitted apart, and each may pull the other's estimates"));
        }
    }
    return modes;
}

complex_value modes_value(const std::vector<const fit_result*>& modes, transfer_function function, double frequency,
                          bool with_outer_residuals)
{
    const frf_model mode_alone{transfer_function::compliance, false}, with_residuals{transfer_function::compliance, true};
    complex_value compliance = 0.0;
    for (const fit_result* fit : modes) compliance += model_value(mode_alone, fit->parameters, frequency);
    if (with_outer_residuals && !modes.empty()) {
        // The residual terms alone: the model with no modal constant, and the other term out.
        for (const auto& [fit, lower] : {std::pair{modes.front(), true}, std::pair{modes.back(), false}}) {
            if (!fit->model.with_residuals) continue;
            parameter_vector residual = fit->parameters;
            residual[constant_real_index] = residual[constant_imag_index] = 0.0;
            if (lower) residual[upper_real_index] = residual[upper_imag_index] = 0.0;
            else residual[lower_real_index] = residual[lower_imag_index] = 0.0;
            compliance += model_value(with_residuals, residual, frequency);
        }
    }
    const complex_value gain = function_gain(function, two_pi * frequency);
    const complex_value value = is_inverse_function(function) ? 1.0 / (gain * compliance) : gain * compliance;
    return !modes.empty() && modes.front()->conjugate_convention ? std::conj(value) : value;
}

}  // namespace sdof_frf
