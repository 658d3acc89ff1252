#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/system_parameters.h"
#include "response/sweep_point.h"
#include "results/function_catalogue.h"
#include "results/point_values.h"
#include "results/response_catalogue.h"

namespace sdof_frf {

// A stated harmonic excitation, its amplitude as given: a force in N or lbf, an unbalance in
// kg·m or lbm·in, a base acceleration in m/s², in/s² or g, a base displacement in m or in.
// `acceleration_in_g`: the base acceleration is given in g and every acceleration is written in
// g (standard gravity).
struct excitation {
    excitation_kind kind = excitation_kind::force;
    double amplitude = 0.0;
    bool acceleration_in_g = false;
};

// Each response is a real factor s(ω) times one transfer function H of the catalogue, with F the
// force, U the unbalance (its mass in sdof_frf's internal unit with English units), A the base
// acceleration, Y the base displacement, m the mass and g standard gravity where accelerations
// are in g:
//   force F:        displacement F·compliance, velocity F·mobility, acceleration F·accelerance,
//                   transmitted force (k + icω)x = F·T
//   unbalance U:    the same with F = U·ω²
//   base accel. A:  absolute displacement −(A/ω²)·T, absolute acceleration A·T, relative
//                   displacement A·(relative displacement per base acceleration), transmitted
//                   force (k + icω)(x − y) = −m·A·T
//   base displ. Y:  absolute displacement Y·T, absolute acceleration −ω²Y·T, relative
//                   displacement Y·(relative motion), transmitted force m·ω²·Y·T
// The phase is that of the response against the excitation as given, lag positive as in the
// result files; a negative factor adds 180°.
struct response_term {
    response_quantity quantity;
    transfer_function function;  // H
    int omega_power;             // s(ω) ∝ ω^omega_power: −2, 0 or 2
};

std::array<response_term, responses_per_excitation> response_terms_of(excitation_kind kind);

// The transfer functions the responses of this excitation are formed from.
function_set functions_for(excitation_kind kind);

struct response_value {
    double real;
    double imag;
    double amplitude;
    double phase;  // degrees, (−180, 180]
};
using response_values = std::array<response_value, responses_per_excitation>;

// The factor s(ω) of a response at a point, in the units it is written in.
double response_factor(const excitation& stated, const system_parameters& model, const response_term& term,
                       double omega);

// The responses at a point, from its transfer functions' values (those of functions_for).
void form_responses(const excitation& stated, const system_parameters& model, const sweep_point& point,
                    const point_values& values, response_values& responses);

// The largest amplitude of a response over a band of frequencies, from the model: the band's
// ends and the stationary points of |s(ω)·H(ω)|² inside it. With x = r², that square is
// c·x^p·N(x)/D(x) with D = (1 − x)² + 4ζ²x (or + η²) and N = 1 + 4ζ²x for the responses of
// transmissibility (1 otherwise); its stationary points are the roots of the cubic
// p·N·D + x·N′·D − x·N·D′, found by bisection between the roots of its derivative. `largest` is
// none where the amplitude has no bound in the band: at 0 Hz for a displacement from a base
// acceleration, at fn for an undamped system.
struct largest_response {
    response_quantity quantity;
    std::optional<double> largest;
    double largest_hz;
};

std::vector<largest_response> largest_responses(const excitation& stated, const system_parameters& model,
                                                double from_hz, double to_hz);

// The amplitude of one response at a frequency, from the closed forms of |H|.
double response_amplitude_at(const excitation& stated, const system_parameters& model, const response_term& term,
                             double frequency_hz);

}  // namespace sdof_frf
