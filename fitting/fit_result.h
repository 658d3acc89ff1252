#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fitting/frf_model.h"

namespace sdof_frf {

// How each point weighs in the residual: alike (white noise), or by 1/|H| of the model
// (noise that grows with |H|, a constant relative error), iterated from the uniform fit.
enum class fit_weighting { uniform, relative };

// What the standard errors assume: the residuals' own variance, alike at every point
// (σ²(JᵀJ)⁻¹), or whatever it is at each point (the heteroscedasticity-consistent sandwich
// (JᵀJ)⁻¹(Σ JₖᵀeₖeₖᵀJₖ)(JᵀJ)⁻¹, each point's real and imaginary part together, its residual
// corrected for its leverage as HC3 does).
enum class fit_error_kind { standard, robust };

// What a fit is asked for: the function the data is, the band, and whether residual terms take
// up the modes outside it.
struct fit_request {
    transfer_function function;
    std::optional<double> from;  // Hz; every point when not given
    std::optional<double> to;
    bool with_residuals = false;
    fit_weighting weighting = fit_weighting::uniform;
    fit_error_kind errors = fit_error_kind::standard;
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
    // Empty when the fit can be used; else what is wrong and what to try, for a message.
    std::string failure;
    // What the user should know of a usable fit, each a sentence without the program's name.
    std::vector<std::string> warnings;
    frf_model model{};
    parameter_vector parameters{};  // fn (Hz), ζ, A and the residuals, in the data's units
    std::vector<std::size_t> used;  // the indices of the points that entered, rising
    std::size_t left_out = 0;       // points of the band that could not enter
    double band_low = 0.0, band_high = 0.0;  // Hz, of the points used
    bool conjugate_convention = false;       // fitted as the conjugate of the data (e^{−iωt})
    int iterations = 0;
    estimate natural_frequency;  // Hz
    estimate damping_ratio;
    estimate q;
    complex_value modal_constant{};
    estimate modal_constant_real, modal_constant_imag, modal_constant_magnitude;
    // k = ωn²/|A|, m = 1/|A|, c = 2ζωn/|A| in the units the data implies; NaN for the
    // non-dimensional compliance, whose A is dimensionless.
    estimate stiffness, mass, damping_coefficient;
    double normalized_rms_residual = 0.0;  // √(Σ|H_model − H|² / Σ|H|²)
    double residual_autocorrelation = 0.0;  // lag 1, of the weighted complex residual
    double degrees_of_freedom = 0.0;        // 2n − p
};

}  // namespace sdof_frf
