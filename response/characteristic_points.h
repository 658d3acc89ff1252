#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/system_parameters.h"
#include "response/excitation_response.h"
#include "results/function_catalogue.h"

namespace sdof_frf {

// The points a designer reads off a function, from the model in closed form (not off a grid,
// so that they hold on any grid and to full precision). With r = f/fn and the denominator
// D(x) = (1 − x)² + (2ζ)²x of x = r² (or (1 − x)² + η² for a loss factor):
// - the peak of |H| (its minimum for an inverse function, the peak of its inverse): at
//   x = 1 − 2ζ² for compliance, the non-dimensional compliance and the relative displacement
//   per base acceleration, none for ζ ≥ 1/√2; at r = 1 for mobility; at x = 1/(1 − 2ζ²) for
//   accelerance and relative motion, none for ζ ≥ 1/√2; for transmissibility at
//   x = (√(1 + 8ζ²) − 1)/(4ζ²) (r = 1 undamped). With a loss factor: r = 1, x = √(1 + η²),
//   x = 1 + η², and r = 1 for transmissibility. None for an undamped system, whose peak is
//   infinite.
// - for compliance (and the non-dimensional compliance and relative displacement per base
//   acceleration, which share its shape), the half-power frequencies, the exact roots of
//   |H|² = |H_peak|²/2: x = 1 − 2ζ² ± 2ζ√(1 − ζ²) (1 ± η), the lower one only while positive
//   (ζ below about 0.383, η below 1); the bandwidth between them and Q = f_peak/bandwidth;
// - for transmissibility, the frequency where |T| = 1: r = √2, for viscous and structural
//   damping alike; and at each frequency asked, |T|, the isolation 1 − |T| in percent and
//   −20·log10|T| in dB.
struct peak_point {
    double frequency_hz;
    double value;  // |H| there, in the function's units
};

struct half_power_points {
    std::optional<double> low_hz;  // none above ζ ≈ 0.383 (η ≥ 1)
    double high_hz;
    std::optional<double> bandwidth_hz;
    std::optional<double> q;
};

struct isolation_point {
    double frequency_hz;
    double magnitude;  // |T|
    double isolation_percent;
    double isolation_db;
    bool outside_grid = false;  // computed from the model all the same
};

struct function_points {
    transfer_function function;
    bool is_minimum;                     // the inverse functions dip where the others peak
    std::optional<peak_point> peak;      // or the minimum
    std::optional<half_power_points> half_power;
};

struct characteristic_points {
    std::vector<function_points> functions;   // one for each function written, in catalogue order
    std::optional<double> unity_hz;            // with transmissibility: |T| = 1
    std::vector<isolation_point> isolation;    // with transmissibility: at the frequencies asked
    std::optional<excitation> stated;          // with an excitation: the largest of each response
    std::vector<largest_response> responses;
};

// Whether the function has half-power points: those shaped like the compliance (the
// non-dimensional compliance, the compliance, the relative displacement per base acceleration).
constexpr bool has_half_power_points(transfer_function function)
{
    return function == transfer_function::nd_compliance || function == transfer_function::compliance ||
           function == transfer_function::relative_displacement_per_base_acceleration;
}

characteristic_points characteristic_points_of(const system_parameters& model, const function_set& functions,
                                               std::span<const double> isolation_at);

}  // namespace sdof_frf
