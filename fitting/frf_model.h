#pragma once

#include <array>
#include <complex>
#include <cstddef>

#include "results/function_catalogue.h"

namespace sdof_frf {

using complex_value = std::complex<double>;

// The model of one mode, in compliance form:
//     Hc(ω) = A / (ωn² − ω² + 2iζωnω)  [+ R_up + R_low / ω² with residuals],
// A a complex modal constant, ω = 2πf in rad/s, carried into the function the data is: times
// iω for mobility, −ω² for accelerance, the inverse for the inverse functions, as it stands for
// compliance and the non-dimensional compliance (whose A is dimensionless).
//
// It is evaluated in hertz, D = (2π)²·((fn − f)(fn + f) + 2iζ·fn·f): the frequencies of the
// data are exact there and fn − f is exact near resonance, where ωn² − ω² of rounded angular
// frequencies would lose the digits that a sharp resonance (ζ of 1e-5) needs.
//
// The real parameters, in this order: fn (Hz), ζ, Re A, Im A, and with residuals Re R_up,
// Im R_up, Re R_low, Im R_low.
inline constexpr std::size_t mode_parameter_count = 4;
inline constexpr std::size_t residual_parameter_count = 4;
inline constexpr std::size_t largest_parameter_count = mode_parameter_count + residual_parameter_count;

enum parameter_index : std::size_t {
    natural_frequency_index,
    damping_ratio_index,
    constant_real_index,
    constant_imag_index,
    upper_real_index,
    upper_imag_index,
    lower_real_index,
    lower_imag_index,
};

using parameter_vector = std::array<double, largest_parameter_count>;

struct frf_model {
    transfer_function function;  // what the data is: one of the seven of a force
    bool with_residuals;
    std::size_t parameter_count() const { return with_residuals ? largest_parameter_count : mode_parameter_count; }
};

// What a function needs of the frequency: mobility and accelerance multiply by iω and −ω², the
// inverse functions divide by them, and the lower residual divides by ω².
bool needs_nonzero_frequency(const frf_model& model);

// The model's value at f (Hz), and where asked its derivatives by every parameter.
complex_value model_value(const frf_model& model, const parameter_vector& parameters, double frequency,
                          complex_value* derivatives = nullptr);

// The factor g(ω) that carries compliance into the function: H = g·Hc (iω for mobility, −ω²
// for accelerance, 1 otherwise), or H = 1/(g·Hc) for the inverse functions.
complex_value function_gain(transfer_function function, double omega);
bool is_inverse_function(transfer_function function);

}  // namespace sdof_frf
