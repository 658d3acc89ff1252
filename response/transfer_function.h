#pragma once

#include "model/system_parameters.h"
#include "response/sweep_point.h"
#include "results/function_catalogue.h"
#include "results/point_values.h"

namespace sdof_frf {

// The terms of one point that several transfer functions share, each formed once.
struct point_terms {
    double characteristic_real;  // ωn² − ω²
    double characteristic_imag;  // 2ζωnω, or ηωn² for structural damping
    double compliance_gain;      // ωn² / k
    double mobility_gain;        // ωn²ω / k
    double accelerance_gain;     // −ωn²ω² / k
    double characteristic_norm;  // square(ci) + square(cr): the norm of compliance, mobility, accelerance
    double zero_square;          // the square of a denominator part that is the constant zero
    double frequency_ratio;
    double damping_ratio;
    bool hysteretic;
    double loss_factor;
    double omega_n_squared;
};

// `zero_square` is square(0.0), formed once by the sweep: the norm of a denominator with a
// constant-zero part adds it, as the original arithmetic did, rather than assume it is +0.
point_terms form_point_terms(const sweep_point& point, double zero_square, const system_parameters& model);

transfer_value evaluate_transfer_function(transfer_function function, const point_terms& terms);

}  // namespace sdof_frf
