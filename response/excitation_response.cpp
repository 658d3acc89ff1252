/*
 * Scales transfer functions into the four physical responses of a stated excitation, and finds in
 * closed form where each response's amplitude is largest across a band. response_terms_of fixes,
 * for each excitation kind, which function feeds each response and which power of ω its factor
 * carries. response_factor gives that factor, and form_responses applies it to a sweep point's
 * values. largest_responses solves a cubic for the stationary points of each squared amplitude in
 * x = r², then compares them with the band ends.
 */
#include "response/excitation_response.h"

#include <algorithm>
#include <cmath>

#include "response/closed_form_magnitude.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

// The power of x = r² in |H|² of each function the responses use: |compliance|² ∝ 1/D,
// |mobility|² ∝ x/D, |accelerance|² ∝ x²/D, |T|² ∝ N/D, |relative motion|² ∝ x²/D, and the
// relative displacement per base acceleration ∝ 1/D.
int square_power_of(transfer_function function)
{
    // Transmissibility counts 0 here, because its numerator is passed to stationary_cubic as a
    // separate linear term.
    switch (function) {
    case transfer_function::mobility: return 1;
    case transfer_function::accelerance:
    case transfer_function::relative_motion: return 2;
    default: return 0;
    }
}

// A polynomial of degree 3 at most, coefficients from the constant term up.
using cubic = std::array<double, 4>;

double value_of(const cubic& polynomial, double x)
{
    return ((polynomial[3] * x + polynomial[2]) * x + polynomial[1]) * x + polynomial[0];
}

// The roots of a + b·x + c·x² (c may be 0), in no order.
std::vector<double> quadratic_roots(double a, double b, double c)
{
    // In the linear case, b and c both zero give no root, even when a is zero.
    if (c == 0.0) return b == 0.0 ? std::vector<double>{} : std::vector<double>{-a / b};
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0) return {};
    // q = −(b + sign(b)·√disc)/2 avoids cancelling: the roots are q/c and a/q.
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    // q is zero only when a and b are both zero, a double root at 0 reported once.
    if (q == 0.0) return {0.0};
    // For 2 − 3x + x², q = 2, giving the roots 2 and 1.
    return {q / c, a / q};
}

// The roots of a cubic inside (low, high): between neighbouring roots of its derivative it is
// monotone, so each piece whose ends differ in sign holds one root, found by halving until the
// piece is two neighbouring doubles.
std::vector<double> roots_between(const cubic& polynomial, double low, double high)
{
    std::vector<double> ends = {low, high};
    // The derivative's coefficients are p1, 2p2 and 3p3; only turns strictly inside the interval
    // split it.
    for (double turn : quadratic_roots(polynomial[1], 2.0 * polynomial[2], 3.0 * polynomial[3]))
        if (turn > low && turn < high) ends.push_back(turn);
    std::sort(ends.begin(), ends.end());
    std::vector<double> roots;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        double left = ends[i], right = ends[i + 1];
        double left_value = value_of(polynomial, left);
        const double right_value = value_of(polynomial, right);
        // A piece starting exactly on a zero records that end unless it is low, because the
        // interval is open. A zero on a right end is found as the next piece's left end, except at
        // high.
        if (left_value == 0.0) {
            if (left > low) roots.push_back(left);
            continue;
        }
        if ((left_value < 0.0) == (right_value < 0.0) || right_value == 0.0) continue;
        for (;;) {
            const double middle = left + (right - left) / 2.0;
            // Stops once no double lies between the ends.
            if (middle <= left || middle >= right) break;
            const double middle_value = value_of(polynomial, middle);
            if (middle_value == 0.0) {
                left = right = middle;
                break;
            }
            if ((middle_value < 0.0) == (left_value < 0.0)) {
                left = middle;
                left_value = middle_value;
            } else {
                right = middle;
            }
        }
        // left stays on the side sharing left_value's sign, within one double of the crossing;
        // roots come out rising.
        roots.push_back(left);
    }
    return roots;
}

// The cubic p·N·D + x·N′·D − x·N·D′ whose roots are the stationary points of x^p·N(x)/D(x),
// with N = 1 + a·x and D = x² + (b − 2)·x + 1 + c.
cubic stationary_cubic(int p, double a, double b, double c)
{
    // The derivative of x^p·N/D is x^(p−1)(pND + xN′D − xND′)/D², so for x > 0 and D > 0 this
    // cubic has its sign. With p = 0, a = 0, c = 0 and b = 4ζ², it is (2 − b)x − 2x², whose
    // nonzero root 1 − 2ζ² is the compliance peak.
    const double d0 = 1.0 + c, d1 = b - 2.0, d2 = 1.0;  // D
    const double e0 = b - 2.0, e1 = 2.0;                 // D′
    const double power = static_cast<double>(p);
    cubic polynomial{};
    // p·N·D
    polynomial[0] += power * d0;
    polynomial[1] += power * (d1 + a * d0);
    polynomial[2] += power * (d2 + a * d1);
    polynomial[3] += power * a * d2;
    // x·a·D
    polynomial[1] += a * d0;
    polynomial[2] += a * d1;
    polynomial[3] += a * d2;
    // −x·N·D′
    polynomial[1] -= e0;
    polynomial[2] -= e1 + a * e0;
    polynomial[3] -= a * e1;
    return polynomial;
}

// A zero, negative or NaN value counts as undamped.
bool is_damped(const system_parameters& model)
{
    return model.hysteretic ? model.loss_factor > 0.0 : model.damping_ratio > 0.0;
}

}  // namespace

// The third field is the power of ω in the response's factor, which is also the power of x in its
// square. Unbalance forces grow as ω², and a base acceleration's displacement is that acceleration
// over ω².
std::array<response_term, responses_per_excitation> response_terms_of(excitation_kind kind)
{
    using q = response_quantity;
    using h = transfer_function;
    switch (kind) {
    case excitation_kind::force:
        return {{{q::displacement, h::compliance, 0},
                 {q::velocity, h::mobility, 0},
                 {q::acceleration, h::accelerance, 0},
                 {q::transmitted_force, h::transmissibility, 0}}};
    case excitation_kind::unbalance:
        return {{{q::displacement, h::compliance, 2},
                 {q::velocity, h::mobility, 2},
                 {q::acceleration, h::accelerance, 2},
                 {q::transmitted_force, h::transmissibility, 2}}};
    case excitation_kind::base_acceleration:
        return {{{q::absolute_displacement, h::transmissibility, -2},
                 {q::absolute_acceleration, h::transmissibility, 0},
                 {q::relative_displacement, h::relative_displacement_per_base_acceleration, 0},
                 {q::transmitted_force, h::transmissibility, 0}}};
    case excitation_kind::base_displacement:
        return {{{q::absolute_displacement, h::transmissibility, 0},
                 {q::absolute_acceleration, h::transmissibility, 2},
                 {q::relative_displacement, h::relative_motion, 0},
                 {q::transmitted_force, h::transmissibility, 2}}};
    }
    return {};
}

function_set functions_for(excitation_kind kind)
{
    function_set set;
    // Transmissibility backs several responses, so the base excitations need two functions while
    // force and unbalance need four.
    for (const response_term& term : response_terms_of(kind)) set.has[index_of(term.function)] = true;
    return set;
}

double response_factor(const excitation& stated, const system_parameters& model, const response_term& term, double omega)
{
    const double g = standard_gravity(model.unit_system);
    // Acceleration responses are divided by g when the excitation is stated in g.
    const bool written_in_g = stated.acceleration_in_g && entry_of(term.quantity).quantity == physical_quantity::acceleration;
    const double omega_squared = omega * omega;
    switch (stated.kind) {
    case excitation_kind::force: return written_in_g ? stated.amplitude / g : stated.amplitude;
    case excitation_kind::unbalance: {
        // The amplitude converted by stored_mass, times ω², is the exciting force.
        const double force = stored_mass(stated.amplitude, model.unit_system) * omega_squared;
        return written_in_g ? force / g : force;
    }
    case excitation_kind::base_acceleration: {
        // A base acceleration given in g is first turned into the unit system's acceleration; only
        // the absolute acceleration keeps the unit it was stated in.
        const double acceleration = stated.acceleration_in_g ? stated.amplitude * g : stated.amplitude;
        switch (term.quantity) {
        // A harmonic acceleration a is a displacement of −a/ω², and form_responses turns this
        // negative sign into a phase shift.
        case response_quantity::absolute_displacement: return -acceleration / omega_squared;
        case response_quantity::absolute_acceleration: return stated.amplitude;  // in the unit it was given
        case response_quantity::transmitted_force: return -model.mass * acceleration;
        default: return acceleration;
        }
    }
    case excitation_kind::base_displacement:
        switch (term.quantity) {
        case response_quantity::absolute_acceleration: {
            // The base's acceleration is −ω² times its displacement.
            const double acceleration = -omega_squared * stated.amplitude;
            return written_in_g ? acceleration / g : acceleration;
        }
        case response_quantity::transmitted_force: return model.mass * omega_squared * stated.amplitude;
        default: return stated.amplitude;
        }
    }
    return 0.0;
}

void form_responses(const excitation& stated, const system_parameters& model, const sweep_point& point,
                    const point_values& values, response_values& responses)
{
    const std::array<response_term, responses_per_excitation> terms = response_terms_of(stated.kind);
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const double factor = response_factor(stated, model, terms[i], point.omega);
        const transfer_value& value = values[index_of(terms[i].function)];
        double phase = value.phase;
        // A negative factor adds half a turn while keeping the phase within ±180°, so 30° becomes
        // −150° and −30° becomes 150°.
        if (factor < 0.0) phase = phase > 0.0 ? phase - 180.0 : phase + 180.0;
        // The real and imaginary parts take the factor's sign, while the magnitude stays
        // non-negative.
        responses[i] = {factor * value.real, factor * value.imag, std::fabs(factor) * value.magnitude, phase};
    }
}

double response_amplitude_at(const excitation& stated, const system_parameters& model, const response_term& term,
                             double frequency_hz)
{
    return std::fabs(response_factor(stated, model, term, two_pi * frequency_hz)) *
           magnitude_at(model, term.function, frequency_hz);
}

std::vector<largest_response> largest_responses(const excitation& stated, const system_parameters& model,
                                                double from_hz, double to_hz)
{
    std::vector<largest_response> found;
    const double fn = model.natural_frequency;
    const double zeta_squared = model.hysteretic ? 0.0 : model.damping_ratio * model.damping_ratio;
    const double loss_squared = model.hysteretic ? model.loss_factor * model.loss_factor : 0.0;
    for (const response_term& term : response_terms_of(stated.kind)) {
        largest_response each{term.quantity, std::nullopt, 0.0};
        // p is the power of x in the squared amplitude; for example, it is 2 for a base
        // displacement's absolute acceleration, which is ω² times |T|.
        const int p = term.omega_power + square_power_of(term.function);
        // The amplitude is unbounded at 0 Hz, so only the frequency is set and largest stays
        // empty.
        if (p < 0 && from_hz == 0.0) {
            each.largest_hz = 0.0;  // a constant base acceleration carries the mass without bound
        } else if (!is_damped(model) && from_hz <= fn && fn <= to_hz) {
            each.largest_hz = fn;
        } else {
            // Only viscous transmissibility has a numerator that varies with x, 1 + 4ζ²x; under a
            // loss factor it is constant and drops out.
            const double a = term.function == transfer_function::transmissibility ? 4.0 * zeta_squared : 0.0;
            const double x_low = (from_hz / fn) * (from_hz / fn), x_high = (to_hz / fn) * (to_hz / fn);
            std::vector<double> candidates = {from_hz, to_hz};
            // Here D is (1 − x)² + 4ζ²x + η², which gives the b and c of stationary_cubic.
            for (double x : roots_between(stationary_cubic(p, a, 4.0 * zeta_squared, loss_squared), x_low, x_high))
                candidates.push_back(fn * std::sqrt(x));
            // Starting below any amplitude lets the first candidate win; a later one replaces it
            // only when strictly larger, so ties keep the band ends.
            each.largest = -1.0;
            for (double frequency : candidates) {
                const double amplitude = response_amplitude_at(stated, model, term, frequency);
                if (amplitude > *each.largest) {
                    each.largest = amplitude;
                    each.largest_hz = frequency;
                }
            }
        }
        found.push_back(each);
    }
    return found;
}

}  // namespace sdof_frf
