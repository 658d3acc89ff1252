/*
 * Evaluates the one-mode model in compliance form and carries it into the data's function, giving
 * where asked the complex derivative by each parameter. function_gain picks the factor g(ω) and
 * is_inverse_function whether g·Hc is then inverted; model_value uses both.
 * needs_nonzero_frequency tells callers which models divide by ω, so f = 0 must be left out of
 * their data.
 */
#include "fitting/frf_model.h"

#include "units/circle_constants.h"

namespace sdof_frf {

complex_value function_gain(transfer_function function, double omega)
{
    switch (function) {
    case transfer_function::mobility:
    // Mechanical impedance shares mobility's iω because it is then inverted: 1/(iω·Hc).
    case transfer_function::mechanical_impedance: return {0.0, omega};
    case transfer_function::accelerance:
    case transfer_function::apparent_mass: return {-omega * omega, 0.0};
    // Compliance, the non-dimensional compliance and dynamic stiffness keep Hc as it stands.
    default: return {1.0, 0.0};
    }
}

bool is_inverse_function(transfer_function function)
{
    return function == transfer_function::dynamic_stiffness || function == transfer_function::mechanical_impedance ||
           function == transfer_function::apparent_mass;
}

bool needs_nonzero_frequency(const frf_model& model)
{
    const transfer_function f = model.function;
    return model.with_residuals || f == transfer_function::mobility || f == transfer_function::accelerance ||
           f == transfer_function::mechanical_impedance || f == transfer_function::apparent_mass;
}

complex_value model_value(const frf_model& model, const parameter_vector& p, double frequency, complex_value* derivatives)
{
    const double fn = p[natural_frequency_index], zeta = p[damping_ratio_index], f = frequency;
    const double omega = two_pi * f;
    const complex_value constant(p[constant_real_index], p[constant_imag_index]);
    // D/(2π)² = (fn − f)(fn + f) + 2iζ·fn·f
    const complex_value d = (two_pi * two_pi) * complex_value((fn - f) * (fn + f), 2.0 * zeta * fn * f);
    complex_value compliance = constant / d;
    // With residuals, f = 0 gives an infinite term. Without them this zero only fills array
    // entries that the derivative loop never copies.
    const double inverse_omega_squared = model.with_residuals ? 1.0 / (omega * omega) : 0.0;
    if (model.with_residuals)
        compliance += complex_value(p[upper_real_index], p[upper_imag_index]) +
                      complex_value(p[lower_real_index], p[lower_imag_index]) * inverse_omega_squared;
    const complex_value gain = function_gain(model.function, omega);
    const complex_value carried = gain * compliance;
    const bool inverse = is_inverse_function(model.function);
    // For dynamic stiffness g = 1, so the value is 1/Hc.
    const complex_value value = inverse ? 1.0 / carried : carried;
    if (!derivatives) return value;

    // ∂Hc/∂fn = −(A/D)·(2fn + 2iζf)/(D/(2π)²), ∂Hc/∂ζ = −(A/D)·2i·fn·f/(D/(2π)²), ∂Hc/∂A = 1/D
    // (and i/D), the residuals' 1 and 1/ω²; then H = g·Hc, or ∂(1/(g·Hc)) = −g·∂Hc/(g·Hc)².
    const complex_value mode = constant / d;
    const complex_value d_in_hertz = d / (two_pi * two_pi);
    complex_value of_compliance[largest_parameter_count] = {
        -mode * complex_value(2.0 * fn, 2.0 * zeta * f) / d_in_hertz,
        -mode * complex_value(0.0, 2.0 * fn * f) / d_in_hertz,
        1.0 / d,
        complex_value(0.0, 1.0) / d,
        1.0,
        complex_value(0.0, 1.0),
        inverse_omega_squared,
        complex_value(0.0, inverse_omega_squared),
    };
    // By the chain rule, d(1/u) = −du/u² with u = g·Hc and du = g·dHc, which gives −g/(g·Hc)²
    // times ∂Hc.
    const complex_value chain = inverse ? -gain / (carried * carried) : gain;
    // `derivatives` must hold at least parameter_count() values: four without residuals, eight
    // with them.
    for (std::size_t j = 0; j < model.parameter_count(); ++j) derivatives[j] = chain * of_compliance[j];
    return value;
}

}  // namespace sdof_frf
