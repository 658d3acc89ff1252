#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fitting/frf_model.h"

namespace sdof_frf {

// What a fit is asked for: the function the data is, the band, and whether residual terms take
// up the modes outside it.
struct fit_request {
    transfer_function function;
    std::optional<double> from;  // Hz; every point when not given
    std::optional<double> to;
    bool with_residuals = false;
};

// A measurement: its frequencies (Hz, rising) and its complex values, in the function the data
// is.
struct measured_values {
    std::span<const double> frequency;
    std::span<const double> real;
    std::span<const double> imag;
};

// A value with its standard error (NaN where there is none).
struct estimate {
    double value = 0.0;
    double standard_error = 0.0;
};

struct fit_result {
    std::string failure;  // empty when the fit succeeded; else what went wrong, for a message
    frf_model model{};
    parameter_vector parameters{};
    std::vector<std::size_t> used;  // the indices of the points that entered, rising
    std::size_t left_out = 0;       // points of the band that could not enter
    double band_low = 0.0, band_high = 0.0;  // Hz, of the points used
    bool conjugate_convention = false;       // fitted as the conjugate of the data (e^{−iωt})
    int iterations = 0;
    estimate natural_frequency;  // Hz
    estimate damping_ratio;
    estimate q;
    estimate modal_constant_magnitude;
    complex_value modal_constant{};
    // k = ωn²/|A|, m = 1/|A|, c = 2ζωn/|A| in the units the data implies; NaN for the
    // non-dimensional compliance, whose A is dimensionless.
    estimate stiffness, mass, damping_coefficient;
    double normalized_rms_residual = 0.0;  // √(Σ|H_model − H|² / Σ|H|²)
};

// The fit: a robust start (a linear least-squares form, reweighted, or the peak and half-power
// band, whichever fits better), then Levenberg–Marquardt on the complex residual in the
// data's own function (see least_squares.h for the stopping rules). Standard errors come from
// σ² = Σ|r|²/(2n − p) and σ²(JᵀJ)⁻¹ at the solution, derived values by the delta method.
fit_result fit_frf(const measured_values& data, const fit_request& request);

// The model's value at frequency f (Hz), in the data's convention.
complex_value fitted_value(const fit_result& fit, double frequency);

}  // namespace sdof_frf
