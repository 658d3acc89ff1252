/*
 * Derives each written function's peak or dip, its half-power points and the transmissibility
 * landmarks from the model's formulas, not from sampled values. Each function in the set is mapped
 * to one of four magnitude shapes. That shape gives the square ratio x = r² of the extremum, and
 * magnitude_at evaluates the function there. Compliance-shaped functions also get half-power
 * points around that frequency. With transmissibility, the unity crossing and the isolation at
 * each asked frequency are added.
 */
#include "response/characteristic_points.h"

#include <cmath>

#include "response/closed_form_magnitude.h"

namespace sdof_frf {

namespace {

// Where a function's magnitude peaks, as the shape of its r-dependence says: like the
// compliance (1/√D), like the mobility (r/√D), like the accelerance (r²/√D), or the
// transmissibility (√(1 + (2ζr)²)/√D).
enum class peak_shape { compliance, mobility, accelerance, transmissibility };

// An inverse function has its extremum where its inverse has one, so impedance takes the
// mobility's shape and apparent mass the accelerance's. The default covers dynamic stiffness and
// the compliance-like functions.
peak_shape shape_of(transfer_function function)
{
    switch (function) {
    case transfer_function::mobility:
    case transfer_function::mechanical_impedance: return peak_shape::mobility;
    case transfer_function::accelerance:
    case transfer_function::apparent_mass:
    case transfer_function::relative_motion: return peak_shape::accelerance;
    case transfer_function::transmissibility: return peak_shape::transmissibility;
    default: return peak_shape::compliance;
    }
}

bool dips(transfer_function function)
{
    return function == transfer_function::dynamic_stiffness || function == transfer_function::mechanical_impedance ||
           function == transfer_function::apparent_mass;
}

// The square ratio x = r² of the peak; none where |H| has none (it falls, or rises without end).
std::optional<double> peak_square_ratio(const system_parameters& model, peak_shape shape)
{
    if (model.hysteretic) {
        const double eta = model.loss_factor;
        // The negated test also turns away a zero, negative or NaN loss factor, whose peak would
        // be infinite.
        if (!(eta > 0.0)) return std::nullopt;
        switch (shape) {
        case peak_shape::compliance:
        case peak_shape::transmissibility: return 1.0;
        case peak_shape::mobility: return std::sqrt(1.0 + eta * eta);
        case peak_shape::accelerance: return 1.0 + eta * eta;
        }
        return std::nullopt;
    }
    const double zeta = model.damping_ratio;
    if (!(zeta > 0.0)) return std::nullopt;
    const double zeta_squared = zeta * zeta;
    switch (shape) {
    // With ζ = 0.1, x = 0.98 and the peak sits at about 0.99·fn.
    case peak_shape::compliance: return zeta_squared < 0.5 ? std::optional<double>(1.0 - 2.0 * zeta_squared) : std::nullopt;
    case peak_shape::mobility: return 1.0;
    case peak_shape::accelerance:
        return zeta_squared < 0.5 ? std::optional<double>(1.0 / (1.0 - 2.0 * zeta_squared)) : std::nullopt;
    // With ζ = 0.5, x = √3 − 1 ≈ 0.732, so r ≈ 0.856.
    case peak_shape::transmissibility: return (std::sqrt(1.0 + 8.0 * zeta_squared) - 1.0) / (4.0 * zeta_squared);
    }
    return std::nullopt;
}

// The half-power points of a compliance-shaped peak: x = 1 − 2ζ² ± 2ζ√(1 − ζ²), or 1 ± η.
std::optional<half_power_points> half_power_of(const system_parameters& model, double peak_hz)
{
    double low = 0.0, high = 0.0;
    if (model.hysteretic) {
        low = 1.0 - model.loss_factor;
        high = 1.0 + model.loss_factor;
    } else {
        const double zeta = model.damping_ratio;
        // With ζ = 0.1 and fn = 10 Hz, middle is 0.98 and spread ≈ 0.199. The points lie at about
        // 8.84 and 10.86 Hz, giving a bandwidth ≈ 2.02 Hz and Q ≈ 4.9 about the 9.90 Hz peak.
        const double middle = 1.0 - 2.0 * zeta * zeta, spread = 2.0 * zeta * std::sqrt(1.0 - zeta * zeta);
        low = middle - spread;
        high = middle + spread;
    }
    const double fn = model.natural_frequency;
    half_power_points points{};
    points.high_hz = fn * std::sqrt(high);
    // A non-positive lower root leaves only the upper frequency, because bandwidth and Q need
    // both.
    if (low > 0.0) {
        points.low_hz = fn * std::sqrt(low);
        points.bandwidth_hz = points.high_hz - *points.low_hz;
        points.q = peak_hz / *points.bandwidth_hz;
    }
    return points;
}

}  // namespace

characteristic_points characteristic_points_of(const system_parameters& model, const function_set& functions,
                                               std::span<const double> isolation_at)
{
    characteristic_points points;
    const double fn = model.natural_frequency;
    for (transfer_function function : all_transfer_functions) {
        if (!functions.contains(function)) continue;
        function_points each{function, dips(function), std::nullopt, std::nullopt};
        const peak_shape shape = shape_of(function);
        if (const std::optional<double> x = peak_square_ratio(model, shape)) {
            const double frequency = fn * std::sqrt(*x);
            each.peak = peak_point{frequency, magnitude_at(model, function, frequency)};
            // Half-power points are sought only once a peak exists; for viscous damping that keeps
            // ζ² below 0.5, so the square root in half_power_of stays real.
            if (has_half_power_points(function)) each.half_power = half_power_of(model, frequency);
        }
        points.functions.push_back(each);
    }
    if (functions.contains(transfer_function::transmissibility)) {
        points.unity_hz = fn * std::sqrt(2.0);
        for (double frequency : isolation_at) {
            const double magnitude = magnitude_at(model, transfer_function::transmissibility, frequency);
            // Above unity, |T| gives a negative percent and dB, marking amplification; |T| = 0.1
            // gives 90 % and 20 dB.
            points.isolation.push_back(
                {frequency, magnitude, (1.0 - magnitude) * 100.0, -20.0 * std::log10(magnitude)});
        }
    }
    return points;
}

}  // namespace sdof_frf
