#include "fitting/frf_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "fitting/fit_parts.h"
#include "fitting/fit_points.h"
#include "fitting/fit_start.h"
#include "fitting/fit_statistics.h"
#include "fitting/fit_verdict.h"
#include "fitting/least_squares.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

constexpr std::string_view what_to_try =
    "choose a band round one peak with --from and --to, and check that the data is the function named "
    "(--function) and its real and imaginary parts (--form)";

// The fit's own parameters x: ln fn, ln ζ, then A and the residual terms of the scaled data as
// they stand. The logarithms keep ωn and ζ positive: the mirror solution (−ωn, −ζ), which
// fits as well, is never reached.
parameter_vector natural_of(const frf_model& model, const Eigen::VectorXd& x)
{
    parameter_vector parameters{};
    for (std::size_t j = 0; j < model.parameter_count(); ++j) parameters[j] = x[static_cast<Eigen::Index>(j)];
    parameters[natural_frequency_index] = std::exp(x[natural_frequency_index]);
    parameters[damping_ratio_index] = std::exp(x[damping_ratio_index]);
    return parameters;
}

Eigen::VectorXd fitted_of(const frf_model& model, const parameter_vector& parameters)
{
    Eigen::VectorXd x(static_cast<Eigen::Index>(model.parameter_count()));
    for (Eigen::Index j = 0; j < x.size(); ++j) x[j] = parameters[static_cast<std::size_t>(j)];
    x[natural_frequency_index] = std::log(parameters[natural_frequency_index]);
    x[damping_ratio_index] = std::log(parameters[damping_ratio_index]);
    return x;
}

// The weighted residual of point k and its derivatives by x; with `size`, also the size of
// what it is the difference of, |model| + |data|, weighted.
complex_value residual_at(const frf_model& model, const fit_points& points, std::size_t k,
                          const parameter_vector& parameters, complex_value* derivatives, double* size = nullptr)
{
    const double w = points.weight[k];
    const complex_value value = model_value(model, parameters, points.frequency[k], derivatives);
    const complex_value residual = w * (value - points.value[k]);
    if (size) *size = w * (std::abs(value) + std::abs(points.value[k]));
    if (derivatives) {
        for (std::size_t j = 0; j < model.parameter_count(); ++j) derivatives[j] *= w;
        derivatives[natural_frequency_index] *= parameters[natural_frequency_index];
        derivatives[damping_ratio_index] *= parameters[damping_ratio_index];
    }
    return residual;
}

// The sums of the normal equations over every point, in one pass.
void model_sums(const frf_model& model, const fit_points& points, const Eigen::VectorXd& x, bool with_jacobian,
                normal_sums& sums)
{
    const parameter_vector parameters = natural_of(model, x);
    normal_accumulator<largest_parameter_count> normal;
    normal.count = model.parameter_count();
    double sum_of_squares = 0.0, rounding = 0.0;
    complex_value derivatives[largest_parameter_count];
    for (std::size_t k = 0; k < points.frequency.size(); ++k) {
        double size = 0.0;
        const complex_value residual =
            residual_at(model, points, k, parameters, with_jacobian ? derivatives : nullptr, &size);
        sum_of_squares += std::norm(residual);
        if (!with_jacobian) continue;
        // The last digits of ln fn and ln ζ move the model by |∂r/∂x|·ε·|x|.
        size += std::abs(derivatives[natural_frequency_index]) * std::max(std::fabs(x[natural_frequency_index]), 1.0) +
                std::abs(derivatives[damping_ratio_index]) * std::max(std::fabs(x[damping_ratio_index]), 1.0);
        rounding += size * std::abs(residual);
        normal.add(derivatives, residual);
    }
    sums.sum_of_squares = sum_of_squares;
    sums.rounding = 4.0 * std::numeric_limits<double>::epsilon() * rounding;
    if (with_jacobian) normal.store(sums);
}

// Each parameter's own size for the step test: 1 for the logarithms (their steps are relative
// changes), |A| for A's parts; for the residual terms the larger of their own size and that
// at which they matter beside the mode (A/ωn² for the upper, A for the lower).
void parameter_sizes(const frf_model& model, const Eigen::VectorXd& x, Eigen::VectorXd& sizes)
{
    const double constant = std::hypot(x[constant_real_index], x[constant_imag_index]);
    const double omega_n = two_pi * std::exp(x[natural_frequency_index]);
    sizes[natural_frequency_index] = sizes[damping_ratio_index] = 1.0;
    sizes[constant_real_index] = sizes[constant_imag_index] = constant;
    if (!model.with_residuals) return;
    const double upper = std::max(std::hypot(x[upper_real_index], x[upper_imag_index]), constant / (omega_n * omega_n));
    const double lower = std::max(std::hypot(x[lower_real_index], x[lower_imag_index]), constant);
    sizes[upper_real_index] = sizes[upper_imag_index] = upper;
    sizes[lower_real_index] = sizes[lower_imag_index] = lower;
}

struct solved_fit {
    bool converged = false;
    std::string failure;
    Eigen::VectorXd x;
    normal_sums sums;
    int iterations = 0;
};

solved_fit solve(const frf_model& model, const fit_points& points, const parameter_vector& start)
{
    solved_fit solved;
    solved.x = fitted_of(model, start);
    const solver_result result = levenberg_marquardt(
        solved.x,
        [&](const Eigen::VectorXd& at, bool with_jacobian, normal_sums& sums) {
            model_sums(model, points, at, with_jacobian, sums);
        },
        [&](const Eigen::VectorXd& at, Eigen::VectorXd& sizes) { parameter_sizes(model, at, sizes); });
    solved.sums = result.at_solution;
    solved.iterations = result.iterations;
    solved.converged = result.outcome == solver_outcome::converged_step ||
                       result.outcome == solver_outcome::converged_floor;
    if (result.outcome == solver_outcome::too_many_iterations)
        solved.failure = "the fit did not converge in " + std::to_string(largest_iteration_count) + " steps: " +
                         std::string(what_to_try);
    else if (result.outcome == solver_outcome::no_progress)
        solved.failure = "the fit found no direction to improve it, short of a minimum: the data holds no resonance "
                         "the model can take; " + std::string(what_to_try);
    return solved;
}

// The fit from the start, with residual terms where asked (from the one-mode fit, which
// places the mode first); relative weights iterated from the uniform fit until they settle.
solved_fit fit_points_to_model(const frf_model& model, fit_points& points, fit_weighting weighting)
{
    const std::optional<parameter_vector> start = start_of_fit(model, points);
    if (!start) {
        solved_fit none;
        none.failure = "the data holds no resonance that a start of the fit could find: " + std::string(what_to_try);
        return none;
    }
    const frf_model one_mode{model.function, false};
    solved_fit solved = solve(one_mode, points, *start);
    if (solved.converged && model.with_residuals) {
        parameter_vector with_residuals = natural_of(one_mode, solved.x);
        solved = solve(model, points, with_residuals);
    }
    if (!solved.converged || weighting == fit_weighting::uniform) return solved;
    // Weights from the model, not from the noisy data, which would bias the fit toward points
    // whose noise made them small.
    constexpr int largest_weighting_rounds = 50;
    for (int round = 0; round < largest_weighting_rounds; ++round) {
        const parameter_vector parameters = natural_of(model, solved.x);
        for (std::size_t k = 0; k < points.frequency.size(); ++k) {
            const double size = std::abs(model_value(model, parameters, points.frequency[k]));
            points.weight[k] = size > 0.0 && std::isfinite(size) ? 1.0 / size : 0.0;
        }
        const Eigen::VectorXd before = solved.x;
        solved = solve(model, points, parameters);
        if (!solved.converged) return solved;
        Eigen::VectorXd sizes(solved.x.size());
        parameter_sizes(model, solved.x, sizes);
        bool settled = true;
        for (Eigen::Index j = 0; j < sizes.size(); ++j)
            settled = settled && std::fabs(solved.x[j] - before[j]) <= 1e-12 * sizes[j];
        if (settled) return solved;
    }
    solved.converged = false;
    solved.failure = "the relative weights did not settle: the data is too noisy for them; try the default weights";
    return solved;
}

// The robust errors' middle (leverage_corrected_meat), from each point's weighted residual and
// derivatives as the fit made them.
Eigen::MatrixXd meat_of(const frf_model& model, const fit_points& points, const Eigen::VectorXd& x,
                        const Eigen::MatrixXd& jtj_inverse)
{
    const parameter_vector parameters = natural_of(model, x);
    return leverage_corrected_meat<largest_parameter_count>(
        points.frequency.size(), model.parameter_count(), jtj_inverse,
        [&](std::size_t k, complex_value* derivatives) { return residual_at(model, points, k, parameters, derivatives); });
}

double derived_error(const Eigen::MatrixXd& covariance, const Eigen::VectorXd& gradient)
{
    return std::sqrt(gradient.dot(covariance * gradient));
}

}  // namespace

// k, m and c by c (A in the data's units over c), so that no square of a scale ever overflows.
void derive_fit_values(fit_result& fit, const parameter_vector& p, const Eigen::MatrixXd& covariance,
                       double compliance_scale)
{
    const double fn = p[natural_frequency_index], zeta = p[damping_ratio_index];
    const double omega_n = two_pi * fn;
    const double re = p[constant_real_index], im = p[constant_imag_index];
    const double a = std::hypot(re, im);
    const Eigen::Index size = covariance.rows();
    auto gradient = [size](std::initializer_list<double> first) {
        Eigen::VectorXd g = Eigen::VectorXd::Zero(size);
        Eigen::Index j = 0;
        for (double value : first) g[j++] = value;
        return g;
    };
    auto scaled = [](estimate value, double by) { return estimate{value.value * by, value.standard_error * by}; };
    const double to_data = 1.0 / compliance_scale;
    fit.natural_frequency = {fn, std::sqrt(covariance(0, 0))};
    fit.damping_ratio = {zeta, std::sqrt(covariance(1, 1))};
    fit.q = {1.0 / (2.0 * zeta), derived_error(covariance, gradient({0.0, -1.0 / (2.0 * zeta * zeta)}))};
    fit.modal_constant = complex_value(re, im) * to_data;
    fit.modal_constant_real = scaled({re, std::sqrt(covariance(2, 2))}, to_data);
    fit.modal_constant_imag = scaled({im, std::sqrt(covariance(3, 3))}, to_data);
    fit.modal_constant_magnitude = scaled({a, derived_error(covariance, gradient({0.0, 0.0, re / a, im / a}))}, to_data);
    if (fit.model.function == transfer_function::nd_compliance) {
        fit.stiffness = fit.mass = fit.damping_coefficient = {not_a_number, not_a_number};
        return;
    }
    // k = ωn²/|A|, m = 1/|A|, c = 2ζωn/|A|, with ωn = 2π·fn.
    const double a3 = a * a * a;
    fit.stiffness = scaled({omega_n * omega_n / a,
                            derived_error(covariance, gradient({2.0 * two_pi * omega_n / a, 0.0,
                                                                -omega_n * omega_n * re / a3, -omega_n * omega_n * im / a3}))},
                           compliance_scale);
    fit.mass = scaled({1.0 / a, derived_error(covariance, gradient({0.0, 0.0, -re / a3, -im / a3}))}, compliance_scale);
    fit.damping_coefficient =
        scaled({2.0 * zeta * omega_n / a,
                derived_error(covariance, gradient({2.0 * zeta * two_pi / a, 2.0 * omega_n / a,
                                                    -2.0 * zeta * omega_n * re / a3, -2.0 * zeta * omega_n * im / a3}))},
               compliance_scale);
}

void add_grid_evidence(const std::vector<double>& frequency, const fit_result& fit, fit_evidence& evidence)
{
    const std::size_t n = frequency.size();
    evidence.points = n;
    const double fn = fit.natural_frequency.value, half = fit.damping_ratio.value * fn;
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(frequency[i] - fn) <= half) evidence.points_in_half_power_band += 1.0;
        if (std::fabs(frequency[i] - fn) < std::fabs(frequency[nearest] - fn)) nearest = i;
    }
    const std::size_t after = std::min(nearest + 1, n - 1), before = nearest > 0 ? nearest - 1 : 0;
    evidence.step_at_resonance = std::max(frequency[after] - frequency[nearest], frequency[nearest] - frequency[before]);
}

namespace {

// A power of two near the root mean square of the values: dividing by it is exact.
double scale_of(const std::vector<complex_value>& values)
{
    double largest = 0.0;
    for (const complex_value& value : values) largest = std::max({largest, std::fabs(value.real()), std::fabs(value.imag())});
    if (!(largest > 0.0)) return 1.0;
    double sum = 0.0;
    for (const complex_value& value : values) sum += std::norm(value / largest);
    const double rms = largest * std::sqrt(sum / static_cast<double>(values.size()));
    int exponent = 0;
    std::frexp(rms, &exponent);
    return std::ldexp(1.0, -exponent);
}

struct judged_solution {
    solved_fit solved;
    fit_points points;
};

// The lag-1 autocorrelation of the weighted residual and the normalized RMS residual.
void residual_measures(const frf_model& model, const fit_points& points, const Eigen::VectorXd& x, fit_result& fit)
{
    const parameter_vector parameters = natural_of(model, x);
    double squares = 0.0, lagged = 0.0, unweighted = 0.0, data = 0.0;
    complex_value previous{};
    for (std::size_t k = 0; k < points.frequency.size(); ++k) {
        const complex_value model_here = model_value(model, parameters, points.frequency[k]);
        const complex_value residual = points.weight[k] * (model_here - points.value[k]);
        squares += std::norm(residual);
        if (k > 0) lagged += (residual * std::conj(previous)).real();
        previous = residual;
        unweighted += std::norm(model_here - points.value[k]);
        data += std::norm(points.value[k]);
    }
    fit.residual_autocorrelation = squares > 0.0 ? lagged / squares : 0.0;
    fit.normalized_rms_residual = std::sqrt(unweighted / data);
}

// The evidence of the verdict beyond the fit's own values.
fit_evidence evidence_of(const fit_result& fit, const fit_points& points, const solved_fit& solved)
{
    fit_evidence evidence;
    const std::size_t n = points.frequency.size();
    add_grid_evidence(points.frequency, fit, evidence);
    double null_squares = 0.0;
    for (std::size_t k = 0; k < n; ++k) null_squares += points.weight[k] * points.weight[k] * std::norm(points.value[k]);
    const double variance = solved.sums.sum_of_squares / fit.degrees_of_freedom;
    evidence.mode_chi_square = variance > 0.0 ? (null_squares - solved.sums.sum_of_squares) / variance
                                              : std::numeric_limits<double>::infinity();
    evidence.residual_terms_p_value = not_a_number;
    if (!fit.model.with_residuals && 2 * n > largest_parameter_count + 2) {
        // The same data with residual terms, from this fit: F = (ΔS/4)/(S₁/(2n − 8)).
        const frf_model wider{fit.model.function, true};
        const solved_fit with_residuals = solve(wider, points, natural_of(fit.model, solved.x));
        const double d2 = static_cast<double>(2 * n - largest_parameter_count);
        if (with_residuals.converged && with_residuals.sums.sum_of_squares > 0.0) {
            const double improvement = std::max(solved.sums.sum_of_squares - with_residuals.sums.sum_of_squares, 0.0);
            evidence.residual_terms_p_value =
                f_distribution_4_upper_tail(improvement / 4.0 / (with_residuals.sums.sum_of_squares / d2), d2);
        }
    }
    return evidence;
}

}  // namespace

double gather_band_points(const measured_values& data, const fit_request& request, std::size_t parameter_count,
                          fit_result& fit, fit_points& points)
{
    const frf_model model{request.function, request.with_residuals};
    for (std::size_t k = 0; k < data.frequency.size(); ++k) {
        const double f = data.frequency[k];
        if ((request.from && f < *request.from) || (request.to && f > *request.to)) continue;
        const bool usable = std::isfinite(data.real[k]) && std::isfinite(data.imag[k]) &&
                            !(f == 0.0 && needs_nonzero_frequency(model)) &&
                            !(is_inverse_function(request.function) && data.real[k] == 0.0 && data.imag[k] == 0.0);
        if (!usable) {
            ++fit.left_out;
            continue;
        }
        fit.used.push_back(k);
        points.frequency.push_back(f);
        points.value.emplace_back(data.real[k], data.imag[k]);
    }
    if (fit.used.empty()) {
        fit.failure = "no usable points" + std::string(request.from || request.to ? " in the band" : "");
        return 1.0;
    }
    fit.band_low = data.frequency[fit.used.front()];
    fit.band_high = data.frequency[fit.used.back()];
    if (fit.used.size() < parameter_count + 2) {
        fit.failure = "the band holds " + std::to_string(fit.used.size()) + " usable points, fewer than the " +
                      std::to_string(parameter_count + 2) + " that a fit of " + std::to_string(parameter_count) +
                      " real parameters needs";
        return 1.0;
    }
    bool all_zero = true;
    for (const complex_value& value : points.value) all_zero = all_zero && value == complex_value(0.0, 0.0);
    if (all_zero) {
        fit.failure = "every value in the band is 0: the data holds no resonance; check the columns read (--columns) "
                      "and the band (--from, --to)";
        return 1.0;
    }
    // The data scaled near 1: A of the scaled data is A·c, c the scale of compliance (the
    // inverse functions carry the inverse scale).
    const double scale = scale_of(points.value);
    for (complex_value& value : points.value) value *= scale;
    points.weight.assign(points.frequency.size(), 1.0);
    return is_inverse_function(request.function) ? 1.0 / scale : scale;
}

fit_result fit_frf(const measured_values& data, const fit_request& request)
{
    fit_result fit;
    fit.model = {request.function, request.with_residuals};
    const std::size_t p = fit.model.parameter_count();

    fit_points points;
    const double compliance_scale = gather_band_points(data, request, p, fit, points);
    if (!fit.failure.empty()) return fit;
    const std::size_t n = points.frequency.size();

    solved_fit solved = fit_points_to_model(fit.model, points, request.weighting);
    fit_points used_points = points;
    if (solved.converged) residual_measures(fit.model, points, solved.x, fit);
    // The data's sign convention: its conjugate is tried only where the fit of the data as it
    // stands failed or left structure in its residual, and taken only where it fits clearly
    // better (a χ² of 25 between the two) with a damping at least twice its error.
    if (!solved.converged ||
        (fit.residual_autocorrelation > 3.0 / std::sqrt(static_cast<double>(n)) && fit.normalized_rms_residual > 1e-8)) {
        fit_points conjugated = points;
        for (complex_value& value : conjugated.value) value = std::conj(value);
        conjugated.weight.assign(n, 1.0);
        const solved_fit mirrored = fit_points_to_model(fit.model, conjugated, request.weighting);
        if (mirrored.converged) {
            const double dof = static_cast<double>(2 * n - p);
            const Eigen::MatrixXd covariance = covariance_of(mirrored.sums.jtj, mirrored.sums.sum_of_squares / dof);
            const double zeta_relative_error = std::sqrt(covariance(damping_ratio_index, damping_ratio_index));
            const bool clearly_better =
                !solved.converged ||
                (solved.sums.sum_of_squares - mirrored.sums.sum_of_squares) > 25.0 * mirrored.sums.sum_of_squares / dof;
            // ζ ≥ 2 se(ζ) is se(ln ζ) ≤ 1/2.
            if (clearly_better && zeta_relative_error <= 0.5) {
                solved = mirrored;
                used_points = conjugated;
                fit.conjugate_convention = true;
                residual_measures(fit.model, used_points, solved.x, fit);
            }
        }
    }
    fit.iterations = solved.iterations;
    if (!solved.converged) {
        fit.failure = solved.failure;
        return fit;
    }

    // The parameters in the data's units: x = (ln fn, ln ζ, c·A, c·R).
    const parameter_vector scaled = natural_of(fit.model, solved.x);
    fit.parameters = scaled;
    for (std::size_t j = constant_real_index; j < p; ++j) fit.parameters[j] = scaled[j] / compliance_scale;
    fit.degrees_of_freedom = static_cast<double>(2 * n - p);
    Eigen::MatrixXd covariance =
        request.errors == fit_error_kind::robust
            ? sandwich_covariance(solved.sums.jtj,
                                  meat_of(fit.model, used_points, solved.x, covariance_of(solved.sums.jtj, 1.0)), 1.0)
            : covariance_of(solved.sums.jtj, solved.sums.sum_of_squares / fit.degrees_of_freedom);
    // From the logarithms to fn and ζ.
    Eigen::VectorXd to_natural = Eigen::VectorXd::Ones(static_cast<Eigen::Index>(p));
    to_natural[natural_frequency_index] = scaled[natural_frequency_index];
    to_natural[damping_ratio_index] = scaled[damping_ratio_index];
    covariance = to_natural.asDiagonal() * covariance * to_natural.asDiagonal();
    derive_fit_values(fit, scaled, covariance, compliance_scale);
    judge_fit(fit, evidence_of(fit, used_points, solved));
    return fit;
}

complex_value fitted_value(const fit_result& fit, double frequency)
{
    const complex_value value = model_value(fit.model, fit.parameters, frequency);
    return fit.conjugate_convention ? std::conj(value) : value;
}

}  // namespace sdof_frf
