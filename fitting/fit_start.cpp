/*
 * Finds starting parameters (fn, ζ, Re A, Im A) for one mode from the scaled fit points.
 * peak_start takes fn at the largest resonance measure, ζ from its half-power band and A from the
 * value there. linear_start refines that by linear least squares on the equation error, reweighted
 * from pass to pass. start_of_fit keeps whichever start has the smaller weighted sum of squares.
 */
#include "fitting/fit_start.h"

#include <cmath>
#include <limits>

#include <Eigen/Dense>

#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// |H| where the function peaks at resonance, 1/|H| where it dips (the inverse functions).
double resonance_measure(const frf_model& model, complex_value value)
{
    const double magnitude = std::abs(value);
    // Inverse functions dip at resonance, so 1/|H| lets one maximum search serve both kinds; a
    // zero value gives infinity.
    return is_inverse_function(model.function) ? 1.0 / magnitude : magnitude;
}

// A from the value at ωn, where D = 2iζωn²: H = g·A/D, or H = D/(g·A).
complex_value constant_at_resonance(const frf_model& model, complex_value value, double omega_n, double zeta)
{
    // D = ωn² − ω² + 2iζωnω at ω = ωn keeps only its imaginary part.
    const complex_value d(0.0, 2.0 * zeta * omega_n * omega_n);
    const complex_value gain = function_gain(model.function, omega_n);
    return is_inverse_function(model.function) ? d / (gain * value) : value * d / gain;
}

// The peak of the resonance measure and its half-power band, its edges interpolated.
parameter_vector peak_start(const frf_model& model, const fit_points& points)
{
    const std::size_t n = points.frequency.size();
    std::size_t peak = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (resonance_measure(model, points.value[k]) > resonance_measure(model, points.value[peak])) peak = k;
    const double half_power = resonance_measure(model, points.value[peak]) / std::sqrt(2.0);
    // Steps outward from the peak until the measure first falls to half power or below, then
    // interpolates linearly. It gives NaN if the data ends first. For example, here 10, next 6 and
    // half power 7.07 give t = 2.93/4 ≈ 0.73 of the step.
    auto crossing = [&](long step) {
        for (long k = static_cast<long>(peak); k + step >= 0 && k + step < static_cast<long>(n); k += step) {
            const double here = resonance_measure(model, points.value[static_cast<std::size_t>(k)]);
            const double next = resonance_measure(model, points.value[static_cast<std::size_t>(k + step)]);
            if (next <= half_power && here > half_power) {
                const double t = (here - half_power) / (here - next);
                const double from = points.frequency[static_cast<std::size_t>(k)];
                return from + t * (points.frequency[static_cast<std::size_t>(k + step)] - from);
            }
        }
        return not_a_number;
    };
    const double below = crossing(-1), above = crossing(1), fn = points.frequency[peak];
    // For example, edges at 98 and 102 Hz around fn = 100 Hz give ζ = 0.02. ζ is NaN if an edge is
    // missing.
    double zeta = (above - below) / (2.0 * fn);
    // With one edge missing, the distance from fn to the edge that was found stands for half the
    // bandwidth.
    if (!(zeta > 0.0)) zeta = std::isfinite(above) ? (above - fn) / fn : (fn - below) / fn;
    // ζ falls back to 0.01 when neither edge was found.
    if (!(zeta > 0.0) || !std::isfinite(zeta)) zeta = 0.01;
    const complex_value constant = constant_at_resonance(model, points.value[peak], two_pi * fn, zeta);
    return {fn, zeta, constant.real(), constant.imag()};
}

// One weighted least-squares solution of the linear form in u = (ωn², 2ζωn, Re A, Im A);
// nothing where it has no positive ωn² and 2ζωn.
std::optional<Eigen::Vector4d> solve_linear_form(const frf_model& model, const fit_points& points,
                                                 const std::vector<double>& weight)
{
    const bool inverse = is_inverse_function(model.function);
    Eigen::Matrix4d normal = Eigen::Matrix4d::Zero();
    Eigen::Vector4d right = Eigen::Vector4d::Zero();
    for (std::size_t k = 0; k < points.frequency.size(); ++k) {
        const double w = two_pi * points.frequency[k], s = weight[k] * weight[k];
        const complex_value h = points.value[k], g = function_gain(model.function, w);
        Eigen::Vector4d real_row, imag_row;
        double real_right, imag_right;
        if (inverse) {
            // g·A·H − (ωn² − ω² + i·2ζωn·ω) = 0, q = g·H.
            const complex_value q = g * h;
            real_row << -1.0, 0.0, q.real(), -q.imag();
            imag_row << 0.0, -w, q.imag(), q.real();
            real_right = -w * w;
            imag_right = 0.0;
        } else {
            // H·(ωn² − ω² + i·2ζωn·ω) − g·A = 0.
            real_row << h.real(), -w * h.imag(), -g.real(), g.imag();
            imag_row << h.imag(), w * h.real(), -g.imag(), -g.real();
            real_right = w * w * h.real();
            imag_right = w * w * h.imag();
        }
        // Each point's real and imaginary equations are two rows of the system, summed into the
        // normal equations.
        normal += s * (real_row * real_row.transpose() + imag_row * imag_row.transpose());
        right += s * (real_row * real_right + imag_row * imag_right);
    }
    // Columns of any size weigh alike.
    const Eigen::Vector4d scale = normal.diagonal().cwiseSqrt().unaryExpr([](double v) { return v > 0.0 ? v : 1.0; });
    // Dividing by the square roots of the diagonal (1 where a diagonal entry is zero) gives a unit
    // diagonal, so ωn² does not dwarf Re A in the pivoting. The solution is scaled back
    // afterwards.
    const Eigen::Matrix4d scaled = scale.asDiagonal().inverse() * normal * scale.asDiagonal().inverse();
    const Eigen::Vector4d solution =
        scale.asDiagonal().inverse() * scaled.colPivHouseholderQr().solve(scale.asDiagonal().inverse() * right);
    // Without a positive ωn² and 2ζωn there is no real fn or positive ζ.
    if (!solution.allFinite() || !(solution[0] > 0.0) || !(solution[1] > 0.0)) return std::nullopt;
    return solution;
}

std::optional<parameter_vector> linear_start(const frf_model& model, const fit_points& points,
                                             const parameter_vector& peak)
{
    const std::size_t n = points.frequency.size();
    std::vector<double> weight(n);
    const bool inverse = is_inverse_function(model.function);
    // The equation error is the residual times D (first by the peak's D), or times g·A.
    const double peak_omega_n = two_pi * peak[natural_frequency_index];
    double omega_squared = peak_omega_n * peak_omega_n;
    double damping = 2.0 * peak[damping_ratio_index] * peak_omega_n;
    std::optional<parameter_vector> start;
    // Non-inverse forms weight by 1/|D| from the previous solution, up to four passes. Inverse
    // forms need one pass, because 1/|g| does not depend on the solution.
    for (int pass = 0; pass < (inverse ? 1 : 4); ++pass) {
        for (std::size_t k = 0; k < n; ++k) {
            const double w = two_pi * points.frequency[k];
            const double size = inverse ? std::abs(function_gain(model.function, w))
                                        : std::abs(complex_value(omega_squared - w * w, damping * w));
            // A zero size gets weight 0 instead of an infinite one.
            weight[k] = (size > 0.0 ? 1.0 / size : 0.0) * points.weight[k];
        }
        const std::optional<Eigen::Vector4d> solution = solve_linear_form(model, points, weight);
        // A failed pass keeps the previous pass's start, or none if the first pass fails.
        if (!solution) break;
        omega_squared = (*solution)[0];
        damping = (*solution)[1];
        const double omega_n = std::sqrt(omega_squared);
        // For example, ωn² = 394784 and 2ζωn = 12.57 give fn ≈ 100 Hz and ζ ≈ 0.01.
        start = parameter_vector{omega_n / two_pi, damping / (2.0 * omega_n), (*solution)[2], (*solution)[3]};
    }
    return start;
}

}  // namespace

double weighted_sum_of_squares(const frf_model& model, const fit_points& points, const parameter_vector& parameters)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < points.frequency.size(); ++k)
        sum += points.weight[k] * points.weight[k] *
               std::norm(model_value(model, parameters, points.frequency[k]) - points.value[k]);
    return sum;
}

std::optional<parameter_vector> start_of_fit(const frf_model& model, const fit_points& points)
{
    // Both starts assume one mode without residuals, so they hold only fn, ζ and A.
    const frf_model one_mode{model.function, false};
    const parameter_vector peak = peak_start(one_mode, points);
    const std::optional<parameter_vector> linear = linear_start(one_mode, points, peak);
    const double peak_sum = weighted_sum_of_squares(one_mode, points, peak);
    const bool peak_usable = std::isfinite(peak_sum) && peak[natural_frequency_index] > 0.0;
    if (linear) {
        const double linear_sum = weighted_sum_of_squares(one_mode, points, *linear);
        // The linear start wins unless the peak start is usable and strictly better, so a tie goes
        // to the linear start.
        if (std::isfinite(linear_sum) && (!peak_usable || !(peak_sum < linear_sum))) return linear;
    }
    if (peak_usable) return peak;
    return std::nullopt;
}

}  // namespace sdof_frf
