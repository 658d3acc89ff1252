#include "fitting/mode_fit.h"

#include <cmath>

#include "fitting/frf_fit.h"
#include "fitting/frf_model.h"
#include "units/circle_constants.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// Modes closer than this many half-power bandwidths of the wider are each warned of the other.
constexpr double close_bandwidths = 1.5;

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
    for (std::size_t i = 0; i < modes.size(); ++i) {
        for (std::size_t j = 0; j < modes.size(); ++j) {
            if (i == j || !modes[i].fit.failure.empty() || !modes[j].fit.failure.empty()) continue;
            const fit_result& a = modes[i].fit;
            const fit_result& b = modes[j].fit;
            const double wider = std::fmax(2.0 * a.damping_ratio.value * a.natural_frequency.value,
                                           2.0 * b.damping_ratio.value * b.natural_frequency.value);
            if (std::fabs(a.natural_frequency.value - b.natural_frequency.value) < close_bandwidths * wider)
                modes[i].fit.warnings.push_back(
                    "another mode stands within 1.5 half-power bandwidths, at " + text_with_digits(b.natural_frequency.value, 6) +
                    " Hz: the two are fitted apart, and each may pull the other's estimates");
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
