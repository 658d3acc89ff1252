#include "fitting/frf_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "fitting/least_squares.h"

namespace sdof_frf {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The points that enter, as angular frequencies and values (conjugated where the data's
// convention asks it).
struct fit_points {
    std::vector<double> omega;
    std::vector<complex_value> value;
};

std::string shown(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7).ptr);
}

// The sums of the normal equations of the model over every point.
void model_sums(const frf_model& model, const fit_points& points, const Eigen::VectorXd& x, bool with_jacobian,
                normal_sums& sums)
{
    const std::size_t p = model.parameter_count();
    parameter_vector parameters{};
    for (std::size_t j = 0; j < p; ++j) parameters[j] = x[static_cast<Eigen::Index>(j)];
    double jtj[largest_parameter_count][largest_parameter_count] = {};
    double jtr[largest_parameter_count] = {};
    double sum_of_squares = 0.0;
    complex_value derivatives[largest_parameter_count];
    for (std::size_t k = 0; k < points.omega.size(); ++k) {
        const complex_value residual =
            model_value(model, parameters, points.omega[k], with_jacobian ? derivatives : nullptr) - points.value[k];
        sum_of_squares += std::norm(residual);
        if (!with_jacobian) continue;
        for (std::size_t i = 0; i < p; ++i) {
            // Re(conj(∂i)·r) and Re(conj(∂i)·∂j): the stacked real and imaginary residuals.
            jtr[i] += derivatives[i].real() * residual.real() + derivatives[i].imag() * residual.imag();
            for (std::size_t j = i; j < p; ++j)
                jtj[i][j] += derivatives[i].real() * derivatives[j].real() + derivatives[i].imag() * derivatives[j].imag();
        }
    }
    sums.sum_of_squares = sum_of_squares;
    if (!with_jacobian) return;
    const auto size = static_cast<Eigen::Index>(p);
    sums.jtj.resize(size, size);
    sums.jtr.resize(size);
    for (std::size_t i = 0; i < p; ++i) {
        sums.jtr[static_cast<Eigen::Index>(i)] = jtr[i];
        for (std::size_t j = i; j < p; ++j)
            sums.jtj(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                sums.jtj(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(i)) = jtj[i][j];
    }
}

double sum_of_squares_at(const frf_model& model, const fit_points& points, const parameter_vector& parameters)
{
    Eigen::VectorXd x(static_cast<Eigen::Index>(model.parameter_count()));
    for (Eigen::Index j = 0; j < x.size(); ++j) x[j] = parameters[static_cast<std::size_t>(j)];
    normal_sums sums;
    model_sums(model, points, x, false, sums);
    return sums.sum_of_squares;
}

// The start from the linear form of the model: Hc·(ωn² − ω² + 2iζωnω) = A holds with a = ωn²
// and b = 2ζωn as unknowns beside A, a least-squares problem in a, b, Re A and Im A. Its
// equation errors are the residuals times D(ω), so it is solved again with the weights 1/|D|
// of the previous solution (Sanathanan and Koerner), three times. Sets `valid` to false where
// it finds no positive ωn².
struct linear_start {
    parameter_vector parameters{};
    bool valid = false;
    double b = 0.0;  // 2ζωn: its sign tells the data's convention
};

linear_start solve_linear_form(const std::vector<double>& omega, const std::vector<complex_value>& compliance)
{
    linear_start start;
    std::vector<double> weight(omega.size(), 1.0);
    for (int pass = 0; pass < 4; ++pass) {
        Eigen::Matrix4d normal = Eigen::Matrix4d::Zero();
        Eigen::Vector4d right = Eigen::Vector4d::Zero();
        for (std::size_t k = 0; k < omega.size(); ++k) {
            const double w = omega[k], re = compliance[k].real(), im = compliance[k].imag();
            const double s = weight[k] * weight[k];
            const Eigen::Vector4d real_row(re, -w * im, -1.0, 0.0), imag_row(im, w * re, 0.0, -1.0);
            normal += s * (real_row * real_row.transpose() + imag_row * imag_row.transpose());
            right += s * (real_row * (w * w * re) + imag_row * (w * w * im));
        }
        // Columns of any size weigh alike.
        const Eigen::Vector4d scale = normal.diagonal().cwiseSqrt().unaryExpr([](double v) { return v > 0.0 ? v : 1.0; });
        const Eigen::Matrix4d scaled = scale.asDiagonal().inverse() * normal * scale.asDiagonal().inverse();
        const Eigen::Vector4d solution =
            scale.asDiagonal().inverse() * scaled.colPivHouseholderQr().solve(scale.asDiagonal().inverse() * right);
        if (!solution.allFinite() || !(solution[0] > 0.0)) return start;
        const double omega_n = std::sqrt(solution[0]);
        start.parameters = {omega_n, solution[1] / (2.0 * omega_n), solution[2], solution[3]};
        start.b = solution[1];
        start.valid = true;
        for (std::size_t k = 0; k < omega.size(); ++k) {
            const double w = omega[k];
            const double d = std::abs(complex_value(solution[0] - w * w, solution[1] * w));
            weight[k] = d > 0.0 ? 1.0 / d : 0.0;
        }
    }
    return start;
}

// The start from the peak of |Hc| and its half-power band: ζ from the band's width, A from the
// peak's value, where at resonance D = 2iζωn².
parameter_vector half_power_start(const std::vector<double>& omega, const std::vector<complex_value>& compliance)
{
    std::size_t peak = 0;
    for (std::size_t k = 0; k < omega.size(); ++k)
        if (std::abs(compliance[k]) > std::abs(compliance[peak])) peak = k;
    const double half_power = std::abs(compliance[peak]) / std::sqrt(2.0);
    // Where |Hc| crosses the half-power level on each side, by linear interpolation.
    auto crossing = [&](long step) {
        for (long k = static_cast<long>(peak); k + step >= 0 && k + step < static_cast<long>(omega.size()); k += step) {
            const double here = std::abs(compliance[static_cast<std::size_t>(k)]);
            const double next = std::abs(compliance[static_cast<std::size_t>(k + step)]);
            if (next <= half_power && here > half_power) {
                const double t = (here - half_power) / (here - next);
                return omega[static_cast<std::size_t>(k)] + t * (omega[static_cast<std::size_t>(k + step)] - omega[static_cast<std::size_t>(k)]);
            }
        }
        return not_a_number;
    };
    const double below = crossing(-1), above = crossing(1), omega_n = omega[peak];
    double zeta = (above - below) / (2.0 * omega_n);
    if (!(zeta > 0.0)) zeta = std::isfinite(above) ? (above - omega_n) / omega_n : std::isfinite(below) ? (omega_n - below) / omega_n : 0.01;
    if (!(zeta > 0.0) || !std::isfinite(zeta)) zeta = 0.01;
    const complex_value constant = compliance[peak] * complex_value(0.0, 2.0 * zeta * omega_n * omega_n);
    return {omega_n, zeta, constant.real(), constant.imag()};
}

// The covariance of the parameters, σ²(JᵀJ)⁻¹; NaN where JᵀJ is singular.
Eigen::MatrixXd covariance_of(const normal_sums& sums, double variance)
{
    const Eigen::Index p = sums.jtj.rows();
    const Eigen::VectorXd scale = sums.jtj.diagonal().cwiseSqrt().unaryExpr([](double v) { return v > 0.0 ? v : 1.0; });
    const Eigen::MatrixXd scaled = scale.asDiagonal().inverse() * sums.jtj * scale.asDiagonal().inverse();
    const Eigen::LDLT<Eigen::MatrixXd> decomposition(scaled);
    if (decomposition.info() != Eigen::Success || !decomposition.isPositive() ||
        decomposition.vectorD().minCoeff() <= 1e-14 * decomposition.vectorD().maxCoeff())
        return Eigen::MatrixXd::Constant(p, p, not_a_number);
    const Eigen::MatrixXd inverse = decomposition.solve(Eigen::MatrixXd::Identity(p, p));
    return variance * (scale.asDiagonal().inverse() * inverse * scale.asDiagonal().inverse());
}

// The standard error of a value derived from the parameters by its gradient: √(gᵀCg).
double derived_error(const Eigen::MatrixXd& covariance, const Eigen::VectorXd& gradient)
{
    return std::sqrt(gradient.dot(covariance * gradient));
}

void derive_values(fit_result& fit, const Eigen::MatrixXd& covariance)
{
    const parameter_vector& p = fit.parameters;
    const double omega_n = p[omega_n_index], zeta = p[damping_ratio_index];
    const double re = p[constant_real_index], im = p[constant_imag_index];
    const double a = std::hypot(re, im);
    const Eigen::Index size = covariance.rows();
    auto gradient = [size](std::initializer_list<double> first) {
        Eigen::VectorXd g = Eigen::VectorXd::Zero(size);
        Eigen::Index j = 0;
        for (double value : first) g[j++] = value;
        return g;
    };
    fit.natural_frequency = {omega_n / two_pi, std::sqrt(covariance(0, 0)) / two_pi};
    fit.damping_ratio = {zeta, std::sqrt(covariance(1, 1))};
    fit.q = {1.0 / (2.0 * zeta), derived_error(covariance, gradient({0.0, -1.0 / (2.0 * zeta * zeta)}))};
    fit.modal_constant = {re, im};
    fit.modal_constant_magnitude = {a, derived_error(covariance, gradient({0.0, 0.0, re / a, im / a}))};
    if (fit.model.function == transfer_function::nd_compliance) {
        fit.stiffness = fit.mass = fit.damping_coefficient = {not_a_number, not_a_number};
        return;
    }
    const double a3 = a * a * a;
    fit.stiffness = {omega_n * omega_n / a,
                     derived_error(covariance, gradient({2.0 * omega_n / a, 0.0, -omega_n * omega_n * re / a3,
                                                         -omega_n * omega_n * im / a3}))};
    fit.mass = {1.0 / a, derived_error(covariance, gradient({0.0, 0.0, -re / a3, -im / a3}))};
    fit.damping_coefficient = {2.0 * zeta * omega_n / a,
                               derived_error(covariance, gradient({2.0 * zeta / a, 2.0 * omega_n / a,
                                                                   -2.0 * zeta * omega_n * re / a3,
                                                                   -2.0 * zeta * omega_n * im / a3}))};
}

}  // namespace

fit_result fit_frf(const measured_values& data, const fit_request& request)
{
    fit_result fit;
    fit.model = {request.function, request.with_residuals};
    const std::size_t p = fit.model.parameter_count();

    // The points of the band that can enter.
    fit_points points;
    for (std::size_t k = 0; k < data.frequency.size(); ++k) {
        const double f = data.frequency[k];
        if ((request.from && f < *request.from) || (request.to && f > *request.to)) continue;
        const bool usable = std::isfinite(data.real[k]) && std::isfinite(data.imag[k]) &&
                            !(f == 0.0 && needs_nonzero_frequency(fit.model));
        if (!usable) {
            ++fit.left_out;
            continue;
        }
        fit.used.push_back(k);
        points.omega.push_back(two_pi * f);
        points.value.emplace_back(data.real[k], data.imag[k]);
    }
    if (fit.used.empty()) {
        fit.failure = "no usable points" + std::string(request.from || request.to ? " in the band" : "");
        return fit;
    }
    fit.band_low = data.frequency[fit.used.front()];
    fit.band_high = data.frequency[fit.used.back()];
    if (fit.used.size() < p + 2) {
        fit.failure = "the band holds " + std::to_string(fit.used.size()) + " usable points, fewer than the " +
                      std::to_string(p + 2) + " that a fit of " + std::to_string(p) + " real parameters needs";
        return fit;
    }

    // The data's convention: a positive damping in the linear form, else in the conjugate's.
    std::vector<double> start_omega;
    std::vector<complex_value> start_compliance, start_conjugate;
    for (std::size_t k = 0; k < points.value.size(); ++k) {
        const complex_value c = as_compliance(request.function, points.value[k], points.omega[k]);
        if (!std::isfinite(c.real()) || !std::isfinite(c.imag())) continue;
        start_omega.push_back(points.omega[k]);
        start_compliance.push_back(c);
        start_conjugate.push_back(std::conj(c));
    }
    linear_start linear = solve_linear_form(start_omega, start_compliance);
    if (!(linear.valid && linear.b > 0.0)) {
        const linear_start conjugated = solve_linear_form(start_omega, start_conjugate);
        if (conjugated.valid && conjugated.b > 0.0) {
            linear = conjugated;
            fit.conjugate_convention = true;
            for (complex_value& value : points.value) value = std::conj(value);
            start_compliance.swap(start_conjugate);
        }
    }
    // The better of the two starts, by the sum of squares it leaves in the data's own function.
    parameter_vector start = start_compliance.empty() ? parameter_vector{} : half_power_start(start_omega, start_compliance);
    if (linear.valid && linear.parameters[damping_ratio_index] > 0.0 &&
        !(sum_of_squares_at(fit.model, points, start) < sum_of_squares_at(fit.model, points, linear.parameters)))
        start = linear.parameters;

    Eigen::VectorXd x(static_cast<Eigen::Index>(p));
    for (std::size_t j = 0; j < p; ++j) x[static_cast<Eigen::Index>(j)] = start[j];
    const solver_result solved = levenberg_marquardt(x, [&](const Eigen::VectorXd& at, bool with_jacobian, normal_sums& sums) {
        model_sums(fit.model, points, at, with_jacobian, sums);
    });
    fit.iterations = solved.iterations;
    for (std::size_t j = 0; j < p; ++j) fit.parameters[j] = x[static_cast<Eigen::Index>(j)];
    if (solved.outcome == solver_outcome::too_many_iterations || solved.outcome == solver_outcome::no_progress) {
        fit.failure = solved.outcome == solver_outcome::too_many_iterations
                          ? "the fit did not converge in " + std::to_string(largest_iteration_count) + " iterations"
                          : "the fit found no direction to improve it: the data holds no resonance the model can take";
        return fit;
    }
    // ωn and ζ enter the model as their squares' signs allow: the positive ones are meant.
    fit.parameters[omega_n_index] = std::fabs(fit.parameters[omega_n_index]);
    const double natural_frequency = fit.parameters[omega_n_index] / two_pi;
    if (!(natural_frequency >= fit.band_low && natural_frequency <= fit.band_high)) {
        fit.failure = "the fitted natural frequency, " + shown(natural_frequency) + " Hz, lies outside the band's " +
                      "frequencies (" + shown(fit.band_low) + " Hz to " + shown(fit.band_high) +
                      " Hz): the data shows no resonance there";
        return fit;
    }
    if (!(fit.parameters[damping_ratio_index] > 0.0)) {
        fit.failure = "the fit gives a damping ratio of " + shown(fit.parameters[damping_ratio_index]) +
                      ", not above 0: the data is not that of a damped mode";
        return fit;
    }
    const std::size_t n = points.omega.size();
    const double variance = solved.at_solution.sum_of_squares / static_cast<double>(2 * n - p);
    derive_values(fit, covariance_of(solved.at_solution, variance));
    double data_norm = 0.0;
    for (const complex_value& value : points.value) data_norm += std::norm(value);
    fit.normalized_rms_residual = std::sqrt(solved.at_solution.sum_of_squares / data_norm);
    return fit;
}

complex_value fitted_value(const fit_result& fit, double frequency)
{
    const complex_value value = model_value(fit.model, fit.parameters, two_pi * frequency);
    return fit.conjugate_convention ? std::conj(value) : value;
}

}  // namespace sdof_frf
