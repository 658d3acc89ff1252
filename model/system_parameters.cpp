/*
 * Holds the relations between stiffness, mass and natural frequency (through 2π·fn) and between
 * the damping ratio and Q. It also has the two derivations that fill in whichever quantity and
 * damping form the dialogue did not ask for, each reading the code stored in the model and writing
 * one field. A zero mass, frequency or damping value yields an infinite or NaN result, which is
 * stored as it is.
 */
#include "model/system_parameters.h"

#include <cmath>

#include "units/circle_constants.h"

namespace sdof_frf {

double natural_frequency_from(double stiffness, double mass)
{
    // fn = √(k/m)/2π: k = 1000 N/m and m = 10 kg give √100/6.283 ≈ 1.59 Hz.
    return std::sqrt(stiffness / mass) / two_pi;
}

double stiffness_from(double mass, double natural_frequency)
{
    return square(two_pi * natural_frequency) * mass;
}

double mass_from(double stiffness, double natural_frequency)
{
    // The inverse of stiffness_from: 1000 N/m at 1.59 Hz gives back about 10 kg.
    return stiffness / square(two_pi * natural_frequency);
}

double damping_ratio_from(double amplification_factor)
{
    // ζ = 1/(2Q) written as Q+Q: Q = 10 gives 0.05, and the function below maps 0.05 back to 10.
    return 1.0 / (amplification_factor + amplification_factor);
}

double amplification_factor_from(double damping_ratio)
{
    return 1.0 / (damping_ratio + damping_ratio);
}

double stored_mass(double entered, units unit_system)
{
    return unit_system == units::english ? entered * lbm_to_internal_mass : entered;
}

void derive_third_quantity(system_parameters& model)
{
    switch (model.input_method) {
    case model_input::mass_and_natural_frequency:
        model.stiffness = stiffness_from(model.mass, model.natural_frequency);
        break;
    case model_input::stiffness_and_natural_frequency:
        // Already in internal units: the stiffness is in lbf/in or N/m.
        model.mass = mass_from(model.stiffness, model.natural_frequency);
        break;
    // Mass and stiffness, and also any input code that is not recognised.
    default:
        model.natural_frequency = natural_frequency_from(model.stiffness, model.mass);
        break;
    }
}

void derive_other_damping_form(system_parameters& model)
{
    if (model.damping_format == damping_input::damping_ratio)
        model.amplification_factor = amplification_factor_from(model.damping_ratio);
    else
        model.damping_ratio = damping_ratio_from(model.amplification_factor);
}

}  // namespace sdof_frf
