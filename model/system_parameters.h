#pragma once

#include <cstdint>

#include "units/units.h"

namespace sdof_frf {

// The codes of the dialogue's menus (those of the units in units/units.h), stored as they were
// answered: an integer field keeps whatever 32-bit value the dialogue stored in it, and the
// program decides by the codes below.
enum class model_input : std::int32_t {
    mass_and_stiffness = 1,
    mass_and_natural_frequency = 2,
    stiffness_and_natural_frequency = 3,
};
// Any value but damping_ratio means the amplification factor Q.
enum class damping_input : std::int32_t { damping_ratio = 1, amplification_factor = 2 };

// The model of one run and its sweep step, zero until the dialogue fills it. Masses are held
// in internal units: kg, or lbf·s²/in in English units.
struct system_parameters {
    units unit_system{};
    model_input input_method{};
    double mass = 0.0;
    double stiffness = 0.0;           // lbf/in or N/m
    double natural_frequency = 0.0;   // Hz
    damping_input damping_format{};
    double damping_ratio = 0.0;
    double amplification_factor = 0.0;
    double frequency_step = 0.0;      // Hz
    // Structural (hysteretic) damping instead of the viscous damper: the stiffness k(1 + iη).
    // sdof_frf's dialogue never asks for it; sdof_frf_run's --loss-factor gives it.
    bool hysteretic = false;
    double loss_factor = 0.0;
};

// Pounds mass to lbf·s²/in: a multiplication by the double nearest to 1/386 (386 in/s² being
// the standard gravity the English units assume), and back by 386 exactly for the summary.
inline constexpr double lbm_to_internal_mass = 0.0025906735751295338;
inline constexpr double internal_mass_to_lbm = 386.0;

// The correctly rounded square, the same at every optimisation level: x·x is exactly that
// (and gives +0, +inf and the NaN itself for zeros, infinities and NaNs).
inline double square(double x) { return x * x; }

// The relations between the model quantities, each in its fixed order of evaluation.
double natural_frequency_from(double stiffness, double mass);
double stiffness_from(double mass, double natural_frequency);
double mass_from(double stiffness, double natural_frequency);
double damping_ratio_from(double amplification_factor);
double amplification_factor_from(double damping_ratio);

// The mass as stored from the mass as entered: pounds mass become internal units at once.
double stored_mass(double entered, units unit_system);

// The quantity the input method leaves out, from the two it names (both already stored).
void derive_third_quantity(system_parameters& model);

// The damping form that was not entered, from the one that was.
void derive_other_damping_form(system_parameters& model);

}  // namespace sdof_frf
