/*
 * Evaluates one function's magnitude at one frequency straight from the model. All functions share
 * the modulus of 1 − r² + i·loss and differ only in the gain applied to it.
 */
#include "response/closed_form_magnitude.h"

#include <cmath>

#include "units/circle_constants.h"

namespace sdof_frf {

double magnitude_at(const system_parameters& model, transfer_function function, double frequency)
{
    const double fn = model.natural_frequency, k = model.stiffness;
    const double r = frequency / fn, x = r * r;
    // Viscous damping grows with frequency as 2ζr, while a loss factor stays the same at every
    // frequency.
    const double loss = model.hysteretic ? model.loss_factor : 2.0 * model.damping_ratio * r;
    const double root = std::sqrt((1.0 - x) * (1.0 - x) + loss * loss);  // |1 − r² + i·loss|
    const double omega = two_pi * frequency, omega_n = two_pi * fn;
    switch (function) {
    case transfer_function::nd_compliance: return 1.0 / root;
    case transfer_function::compliance: return 1.0 / (k * root);
    case transfer_function::dynamic_stiffness: return k * root;
    case transfer_function::mobility: return omega / (k * root);
    case transfer_function::mechanical_impedance: return k * root / omega;
    case transfer_function::accelerance: return omega * omega / (k * root);
    case transfer_function::apparent_mass: return k * root / (omega * omega);
    // The numerator is the modulus of 1 + i·loss.
    case transfer_function::transmissibility: return std::sqrt(1.0 + loss * loss) / root;
    case transfer_function::relative_motion: return x / root;
    // Scaled by 1/ωn², so this one depends on fn but not on the stiffness.
    case transfer_function::relative_displacement_per_base_acceleration: return 1.0 / (omega_n * omega_n * root);
    }
    return 0.0;
}

}  // namespace sdof_frf
