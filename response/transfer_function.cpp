#include "response/transfer_function.h"

#include <cmath>

#include "units/circle_constants.h"
#include "response/ordered_arithmetic.h"

namespace sdof_frf {

point_terms form_point_terms(const sweep_point& point, double zero_square, const system_parameters& model)
{
    point_terms terms;
    terms.characteristic_real = minus(point.omega_n_squared, point.omega_squared);
    if (model.hysteretic) {
        terms.characteristic_imag = times(model.loss_factor, point.omega_n_squared);
    } else {
        double half_imag = times(times(model.damping_ratio, point.omega_n), point.omega);
        terms.characteristic_imag = plus(half_imag, half_imag);
    }
    terms.compliance_gain = over(point.omega_n_squared, model.stiffness);
    terms.mobility_gain = over(times(point.omega_n_squared, point.omega), model.stiffness);
    terms.accelerance_gain = -over(times(point.omega_n_squared, point.omega_squared), model.stiffness);
    terms.characteristic_norm = plus(square(terms.characteristic_imag), square(terms.characteristic_real));
    terms.zero_square = zero_square;
    terms.frequency_ratio = point.frequency_ratio;
    terms.damping_ratio = model.damping_ratio;
    terms.hysteretic = model.hysteretic;
    terms.loss_factor = model.loss_factor;
    terms.omega_n_squared = point.omega_n_squared;
    return terms;
}

namespace {

// Magnitude and phase from the stored real and imaginary parts.
transfer_value polar(double real, double imag)
{
    double magnitude = std::sqrt(plus(square(imag), square(real)));
    double phase = over(times(angle_of(imag, real), -180.0), pi);
    return {real, imag, magnitude, phase};
}

// The non-dimensional characteristic term 1 − r² + 2iζr, or 1 − r² + iη for structural damping.
struct nd_denominator {
    double real, imag, norm;
};

nd_denominator nd_denominator_of(const point_terms& terms)
{
    nd_denominator d;
    d.real = minus(1.0, square(terms.frequency_ratio));
    if (terms.hysteretic) {
        d.imag = terms.loss_factor;
    } else {
        double half_imag = times(terms.damping_ratio, terms.frequency_ratio);
        d.imag = plus(half_imag, half_imag);
    }
    d.norm = plus(square(d.imag), square(d.real));
    return d;
}

// Each transfer function is N / D with the products against a constant-zero part left out, which
// decides the sign of zero results: one product remains for each part.
transfer_value nd_compliance_value(const point_terms& terms)
{
    const nd_denominator d = nd_denominator_of(terms);
    return polar(over(d.real, d.norm), over(-d.imag, d.norm));
}

// Transmissibility (1 + i·di) / (dr + i·di): both parts of the numerator count, the real one
// the constant 1.
transfer_value transmissibility_value(const point_terms& terms)
{
    const nd_denominator d = nd_denominator_of(terms);
    return polar(over(plus(d.real, times(d.imag, d.imag)), d.norm), over(minus(times(d.imag, d.real), d.imag), d.norm));
}

// Relative motion r² / (dr + i·di).
transfer_value relative_motion_value(const point_terms& terms)
{
    const nd_denominator d = nd_denominator_of(terms);
    const double ratio_squared = square(terms.frequency_ratio);
    return polar(over(times(ratio_squared, d.real), d.norm), over(-times(ratio_squared, d.imag), d.norm));
}

// Relative displacement per base acceleration −1 / (ωn² (dr + i·di)), in s².
transfer_value relative_displacement_value(const point_terms& terms)
{
    const nd_denominator d = nd_denominator_of(terms);
    const double scaled_norm = times(terms.omega_n_squared, d.norm);
    return polar(over(-d.real, scaled_norm), over(d.imag, scaled_norm));
}

// Numerator (gain, 0) over the characteristic term.
transfer_value over_characteristic(double gain, const point_terms& terms)
{
    double norm = terms.characteristic_norm;
    return polar(over(times(gain, terms.characteristic_real), norm), over(-times(gain, terms.characteristic_imag), norm));
}

// The characteristic term over a real denominator (gain, 0).
transfer_value characteristic_over(double gain, const point_terms& terms)
{
    double norm = plus(square(gain), terms.zero_square);
    return polar(over(times(terms.characteristic_real, gain), norm), over(times(terms.characteristic_imag, gain), norm));
}

}  // namespace

transfer_value evaluate_transfer_function(transfer_function function, const point_terms& terms)
{
    switch (function) {
    case transfer_function::nd_compliance: return nd_compliance_value(terms);
    case transfer_function::compliance: return over_characteristic(terms.compliance_gain, terms);
    case transfer_function::dynamic_stiffness: return characteristic_over(terms.compliance_gain, terms);
    case transfer_function::mobility: {
        // (0, gm) over the characteristic term.
        double norm = terms.characteristic_norm;
        return polar(over(times(terms.mobility_gain, terms.characteristic_imag), norm),
                     over(times(terms.mobility_gain, terms.characteristic_real), norm));
    }
    case transfer_function::mechanical_impedance: {
        // The characteristic term over (0, gm).
        double norm = plus(square(terms.mobility_gain), terms.zero_square);
        return polar(over(times(terms.characteristic_imag, terms.mobility_gain), norm),
                     over(-times(terms.characteristic_real, terms.mobility_gain), norm));
    }
    case transfer_function::accelerance: return over_characteristic(terms.accelerance_gain, terms);
    case transfer_function::apparent_mass: return characteristic_over(terms.accelerance_gain, terms);
    case transfer_function::transmissibility: return transmissibility_value(terms);
    case transfer_function::relative_motion: return relative_motion_value(terms);
    case transfer_function::relative_displacement_per_base_acceleration: return relative_displacement_value(terms);
    }
    return {};
}

}  // namespace sdof_frf
