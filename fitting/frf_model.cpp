#include "fitting/frf_model.h"

namespace sdof_frf {

namespace {

// The factor g(ω) that carries compliance into the function: H = g·Hc, or H = 1/(g·Hc) for the
// inverse functions.
complex_value gain_of(transfer_function function, double omega)
{
    switch (function) {
    case transfer_function::mobility:
    case transfer_function::mechanical_impedance: return {0.0, omega};
    case transfer_function::accelerance:
    case transfer_function::apparent_mass: return {-omega * omega, 0.0};
    default: return {1.0, 0.0};
    }
}

bool is_inverse(transfer_function function)
{
    return function == transfer_function::dynamic_stiffness || function == transfer_function::mechanical_impedance ||
           function == transfer_function::apparent_mass;
}

}  // namespace

bool needs_nonzero_frequency(const frf_model& model)
{
    const transfer_function f = model.function;
    return model.with_residuals || f == transfer_function::mobility || f == transfer_function::accelerance ||
           f == transfer_function::mechanical_impedance || f == transfer_function::apparent_mass;
}

complex_value model_value(const frf_model& model, const parameter_vector& p, double omega, complex_value* derivatives)
{
    const double omega_n = p[omega_n_index], zeta = p[damping_ratio_index];
    const complex_value constant(p[constant_real_index], p[constant_imag_index]);
    // D = ωn² − ω² + 2iζωnω
    const complex_value d(omega_n * omega_n - omega * omega, 2.0 * zeta * omega_n * omega);
    complex_value compliance = constant / d;
    const double inverse_omega_squared = model.with_residuals ? 1.0 / (omega * omega) : 0.0;
    if (model.with_residuals)
        compliance += complex_value(p[upper_real_index], p[upper_imag_index]) +
                      complex_value(p[lower_real_index], p[lower_imag_index]) * inverse_omega_squared;
    const complex_value gain = gain_of(model.function, omega);
    const complex_value carried = gain * compliance;
    const bool inverse = is_inverse(model.function);
    const complex_value value = inverse ? 1.0 / carried : carried;
    if (!derivatives) return value;

    // ∂Hc/∂ωn = −A(2ωn + 2iζω)/D², ∂Hc/∂ζ = −A·2iωnω/D², ∂Hc/∂A = 1/D (and i/D), the residuals'
    // 1 and 1/ω²; then H = g·Hc, or ∂(1/(g·Hc)) = −g·∂Hc/(g·Hc)².
    const complex_value d_squared = d * d;
    complex_value of_compliance[largest_parameter_count] = {
        -constant * complex_value(2.0 * omega_n, 2.0 * zeta * omega) / d_squared,
        -constant * complex_value(0.0, 2.0 * omega_n * omega) / d_squared,
        1.0 / d,
        complex_value(0.0, 1.0) / d,
        1.0,
        complex_value(0.0, 1.0),
        inverse_omega_squared,
        complex_value(0.0, inverse_omega_squared),
    };
    const complex_value chain = inverse ? -gain / (carried * carried) : gain;
    for (std::size_t j = 0; j < model.parameter_count(); ++j) derivatives[j] = chain * of_compliance[j];
    return value;
}

complex_value as_compliance(transfer_function function, complex_value value, double omega)
{
    const complex_value gain = gain_of(function, omega);
    return is_inverse(function) ? 1.0 / (gain * value) : value / gain;
}

}  // namespace sdof_frf
