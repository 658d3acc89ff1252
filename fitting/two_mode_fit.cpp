/*
 * Fits two modes together in one band and returns each as a single-mode fit_result. fit_two_modes
 * gathers the band's points, seeds twelve parameters from the two starts and hands them to
 * fit_joint. fit_joint runs solve_joint, which drives levenberg_marquardt with joint_sums for
 * residuals and normal equations and joint_sizes for each parameter's scale; where the request
 * asks, it then reweights and solves again. joint_value is the one model behind the solve, the
 * covariance, the diagnostics and the split into modes. The covariance is computed in x's
 * logarithms and mapped back to fn and ζ before each mode takes its 8×8 block.
 */
#include "fitting/two_mode_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fitting/fit_parts.h"
#include "fitting/fit_points.h"
#include "fitting/fit_statistics.h"
#include "fitting/fit_verdict.h"
#include "fitting/frf_fit.h"
#include "fitting/least_squares.h"
#include "units/circle_constants.h"

namespace sdof_frf {

namespace {

// The joint fit's parameters x: ln fn₁, ln ζ₁, Re, Im c·A₁; ln fn₂, ln ζ₂, Re, Im c·A₂; then
// Re, Im c·R_up and Re, Im c·R_low (c the data's scale).
constexpr std::size_t joint_count = 12;
// Where each mode's four parameters (ln fn, ln ζ, Re A, Im A) start in x: mode 0 at 0, mode 1 at
// 4.
constexpr Eigen::Index mode_offset[2] = {0, 4};
// The four residual terms come after both modes and are shared by them, so both modes' results
// carry the same four.
constexpr Eigen::Index residual_offset = 8;

// Mode m's parameters with the band's residual terms, in the form of a single mode's model.
parameter_vector mode_parameters(const Eigen::VectorXd& x, int m)
{
    // The exponentials undo the logarithms so that the single-mode model sees fn and ζ themselves;
    // the last four entries are the shared residual terms, the same for m = 0 and m = 1.
    const Eigen::Index o = mode_offset[m];
    return {std::exp(x[o]), std::exp(x[o + 1]), x[o + 2], x[o + 3],
            x[residual_offset], x[residual_offset + 1], x[residual_offset + 2], x[residual_offset + 3]};
}

// The joint model at f in the data's function, and where asked its derivatives by x.
complex_value joint_value(transfer_function function, const Eigen::VectorXd& x, double frequency,
                          complex_value* derivatives)
{
    // Only the first mode's model carries the residual terms, so R_up and R_low enter the sum
    // once; both are evaluated as compliance and carried into the data's function by the gain
    // afterwards.
    const frf_model with_residuals{transfer_function::compliance, true}, alone{transfer_function::compliance, false};
    const parameter_vector first = mode_parameters(x, 0), second = mode_parameters(x, 1);
    complex_value first_derivatives[largest_parameter_count], second_derivatives[largest_parameter_count];
    // With derivatives asked, the first model fills eight slots (its four mode parameters, then
    // the four residual terms) and the second fills four.
    const complex_value compliance = model_value(with_residuals, first, frequency, derivatives ? first_derivatives : nullptr) +
                                     model_value(alone, second, frequency, derivatives ? second_derivatives : nullptr);
    const complex_value gain = function_gain(function, two_pi * frequency);
    const bool inverse = is_inverse_function(function);
    const complex_value value = inverse ? 1.0 / (gain * compliance) : gain * compliance;
    if (!derivatives) return value;
    // ∂H/∂p = g·∂Hc/∂p, or −g·H²·∂Hc/∂p for H = 1/(g·Hc); by ln fn and ln ζ, times fn and ζ.
    const complex_value carried = inverse ? -gain * value * value : gain;
    // Slots 0–3 of each model go to that mode's block of x; slots 4–7 of the first model are the
    // residual terms and go to 8–11.
    for (int j = 0; j < 4; ++j) {
        derivatives[mode_offset[0] + j] = carried * first_derivatives[j];
        derivatives[mode_offset[1] + j] = carried * second_derivatives[j];
        derivatives[residual_offset + j] = carried * first_derivatives[4 + j];
    }
    for (int m = 0; m < 2; ++m) {
        derivatives[mode_offset[m]] *= std::exp(x[mode_offset[m]]);
        derivatives[mode_offset[m] + 1] *= std::exp(x[mode_offset[m] + 1]);
    }
    return value;
}

// Fills sums for the solver at x: the weighted sum of squares of w·(model − data) over the points
// and, where the Jacobian is asked, the normal equations from the derivatives scaled by the same
// w. rounding adds, for each point, |residual| times a size made of |model|, |data| and the
// log-parameter derivatives scaled by max(|x|, 1); it is stored times 4ε. Without the Jacobian the
// loop skips that part, so rounding stays 0.
void joint_sums(transfer_function function, const fit_points& points, const Eigen::VectorXd& x, bool with_jacobian,
                normal_sums& sums)
{
    normal_accumulator<joint_count> normal;
    double sum_of_squares = 0.0, rounding = 0.0;
    complex_value derivatives[joint_count];
    for (std::size_t k = 0; k < points.frequency.size(); ++k) {
        const double w = points.weight[k];
        const complex_value value = joint_value(function, x, points.frequency[k], with_jacobian ? derivatives : nullptr);
        const complex_value residual = w * (value - points.value[k]);
        sum_of_squares += std::norm(residual);
        if (!with_jacobian) continue;
        double size = w * (std::abs(value) + std::abs(points.value[k]));
        for (std::size_t i = 0; i < joint_count; ++i) derivatives[i] *= w;
        for (int m = 0; m < 2; ++m)
            for (int j = 0; j < 2; ++j)
                size += std::abs(derivatives[mode_offset[m] + j]) * std::max(std::fabs(x[mode_offset[m] + j]), 1.0);
        rounding += size * std::abs(residual);
        normal.add(derivatives, residual);
    }
    sums.sum_of_squares = sum_of_squares;
    sums.rounding = 4.0 * std::numeric_limits<double>::epsilon() * rounding;
    if (with_jacobian) normal.store(sums);
}

// Each parameter's own size: 1 for the logarithms, |Aⱼ| for Aⱼ's parts, and for the residual
// terms the larger of their own size and that at which they matter beside the larger mode.
void joint_sizes(const Eigen::VectorXd& x, Eigen::VectorXd& sizes)
{
    // Example: with a largest |A| of 2 and the lower fn at 10 Hz, ω = 62.8 and ω² ≈ 3948, so
    // R_up's size is at least 2/3948 ≈ 5.1e-4, while R_low's is at least 2.
    double largest = 0.0, lowest_omega = std::numeric_limits<double>::infinity();
    for (int m = 0; m < 2; ++m) {
        const Eigen::Index o = mode_offset[m];
        const double constant = std::hypot(x[o + 2], x[o + 3]);
        sizes[o] = sizes[o + 1] = 1.0;
        sizes[o + 2] = sizes[o + 3] = constant;
        largest = std::max(largest, constant);
        lowest_omega = std::min(lowest_omega, two_pi * std::exp(x[o]));
    }
    // R_up is added as it stands, so beside a mode it matters at about |A|/ωₙ², the mode's size
    // away from resonance; R_low is divided by ω², so it matters at about |A|.
    const double upper = std::max(std::hypot(x[residual_offset], x[residual_offset + 1]), largest / (lowest_omega * lowest_omega));
    const double lower = std::max(std::hypot(x[residual_offset + 2], x[residual_offset + 3]), largest);
    sizes[residual_offset] = sizes[residual_offset + 1] = upper;
    sizes[residual_offset + 2] = sizes[residual_offset + 3] = lower;
}

// The solver's result with a converged flag and, where it is false, the message that each mode's
// result receives.
struct joint_solution {
    bool converged = false;
    std::string failure;
    solver_result solved{};
};

// x is updated in place, so a later solve starts from where this one ended; only the solver's
// converged_step and converged_floor outcomes count as convergence.
joint_solution solve_joint(transfer_function function, const fit_points& points, Eigen::VectorXd& x)
{
    joint_solution solution;
    solution.solved = levenberg_marquardt(
        x, [&](const Eigen::VectorXd& at, bool with_jacobian, normal_sums& sums) { joint_sums(function, points, at, with_jacobian, sums); },
        [](const Eigen::VectorXd& at, Eigen::VectorXd& sizes) { joint_sizes(at, sizes); });
    solution.converged = solution.solved.outcome == solver_outcome::converged_step ||
                         solution.solved.outcome == solver_outcome::converged_floor;
    if (!solution.converged)
        solution.failure = "the fit of the two modes together did not converge: choose a band round each peak with --from "
                           "and --to";
    return solution;
}

// The fit, its relative weights (1/|H| of the model) iterated until they settle where asked.
joint_solution fit_joint(const fit_request& request, fit_points& points, Eigen::VectorXd& x)
{
    // The first solve uses the weights the points were gathered with; with uniform weighting that
    // solve is the result.
    joint_solution solution = solve_joint(request.function, points, x);
    if (!solution.converged || request.weighting == fit_weighting::uniform) return solution;
    constexpr int largest_weighting_rounds = 50;
    for (int round = 0; round < largest_weighting_rounds; ++round) {
        for (std::size_t k = 0; k < points.frequency.size(); ++k) {
            const double size = std::abs(joint_value(request.function, x, points.frequency[k], nullptr));
            // A zero or non-finite model magnitude gets weight 0, which takes that point out of
            // the next solve's sum.
            points.weight[k] = size > 0.0 && std::isfinite(size) ? 1.0 / size : 0.0;
        }
        const Eigen::VectorXd before = x;
        solution = solve_joint(request.function, points, x);
        if (!solution.converged) return solution;
        Eigen::VectorXd sizes(x.size());
        joint_sizes(x, sizes);
        bool settled = true;
        // Settled when every parameter moved by at most 1e-12 of its size: 1e-12 for the
        // logarithms and, for |A| = 3, 3e-12 for A's parts; fifty rounds without that count as a
        // failure.
        for (Eigen::Index j = 0; j < sizes.size(); ++j) settled = settled && std::fabs(x[j] - before[j]) <= 1e-12 * sizes[j];
        if (settled) return solution;
    }
    solution.converged = false;
    solution.failure = "the relative weights of the two modes' fit did not settle: try the default weights";
    return solution;
}

}  // namespace

// Turns the two starts into one joint fit and splits it into two results. Residual terms are
// forced on so that the gathered points match the twelve-parameter model, and the data is
// conjugated where the first start's convention asks. A start whose fn or ζ is 0 or negative gives
// a log that is not finite and stops the fit before solving.
two_mode_result fit_two_modes(const measured_values& data, const fit_request& request, const two_mode_start& start,
                              const fit_result* alone)
{
    two_mode_result result;
    fit_result joint;
    joint.model = {request.function, true};
    fit_request band = request;
    band.with_residuals = true;
    fit_points points;
    // The returned scale multiplies the start constants and divides the fitted ones, so the solver
    // works in the scale of the gathered points.
    const double scale = gather_band_points(data, band, joint_count, joint, points);
    const bool conjugate = start.first.conjugate_convention;
    // A failure at any step gives both modes the same joint settings and the same reason, as the
    // header says.
    auto failed = [&](const std::string& reason) {
        for (fit_result& mode : result.modes) {
            mode = joint;
            mode.failure = reason;
        }
        return result;
    };
    if (!joint.failure.empty()) return failed(joint.failure);
    if (conjugate)
        for (complex_value& value : points.value) value = std::conj(value);
    const std::size_t n = points.frequency.size();

    // The residual terms start at 0; only the modes' fn, ζ and scaled A come from the starts.
    Eigen::VectorXd x = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(joint_count));
    const fit_result* starts[2] = {&start.first, &start.second};
    for (int m = 0; m < 2; ++m) {
        const parameter_vector& p = starts[m]->parameters;
        const Eigen::Index o = mode_offset[m];
        x[o] = std::log(p[natural_frequency_index]);
        x[o + 1] = std::log(p[damping_ratio_index]);
        x[o + 2] = p[constant_real_index] * scale;
        x[o + 3] = p[constant_imag_index] * scale;
    }
    if (!x.allFinite()) return failed("the two modes give no start for a fit of both");
    const joint_solution solution = fit_joint(request, points, x);
    if (!solution.converged) return failed(solution.failure);

    const double sum_of_squares = solution.solved.at_solution.sum_of_squares;
    // Each complex point gives two real residuals, so 40 points leave 80 − 12 = 68 degrees of
    // freedom.
    const double dof = static_cast<double>(2 * n - joint_count);
    const double variance = sum_of_squares / dof;
    const Eigen::MatrixXd& jtj = solution.solved.at_solution.jtj;
    // Robust errors build a sandwich whose meat comes from each point's weighted residual and
    // derivatives at the solution, with leverage correction; standard errors scale the inverse of
    // JᵀJ by the residual variance.
    Eigen::MatrixXd covariance =
        request.errors == fit_error_kind::robust
            ? sandwich_covariance(jtj,
                                  leverage_corrected_meat<joint_count>(
                                      n, joint_count, covariance_of(jtj, 1.0),
                                      [&](std::size_t k, complex_value* derivatives) {
                                          const double w = points.weight[k];
                                          const complex_value value =
                                              joint_value(request.function, x, points.frequency[k], derivatives);
                                          for (std::size_t j = 0; j < joint_count; ++j) derivatives[j] *= w;
                                          return w * (value - points.value[k]);
                                      }),
                                  1.0)
            : covariance_of(jtj, variance);
    // From the logarithms to fn and ζ.
    Eigen::VectorXd to_natural = Eigen::VectorXd::Ones(static_cast<Eigen::Index>(joint_count));
    for (int m = 0; m < 2; ++m) {
        to_natural[mode_offset[m]] = std::exp(x[mode_offset[m]]);
        to_natural[mode_offset[m] + 1] = std::exp(x[mode_offset[m] + 1]);
    }
    covariance = to_natural.asDiagonal() * covariance * to_natural.asDiagonal();

    // What the joint model leaves, and what it would leave without each mode.
    double lagged = 0.0, unweighted = 0.0, data_squares = 0.0;
    double without[2] = {0.0, 0.0};
    complex_value previous{};
    for (std::size_t k = 0; k < n; ++k) {
        const double f = points.frequency[k], w = points.weight[k];
        const complex_value model_here = joint_value(request.function, x, f, nullptr);
        const complex_value residual = w * (model_here - points.value[k]);
        if (k > 0) lagged += (residual * std::conj(previous)).real();
        previous = residual;
        unweighted += std::norm(model_here - points.value[k]);
        data_squares += std::norm(points.value[k]);
        for (int m = 0; m < 2; ++m) {
            // Mode m is removed by setting only its A to zero, with no refit; the rise in the
            // weighted sum of squares is that mode's χ² below.
            Eigen::VectorXd other = x;
            other[mode_offset[m] + 2] = other[mode_offset[m] + 3] = 0.0;
            without[m] += w * w * std::norm(joint_value(request.function, other, f, nullptr) - points.value[k]);
        }
    }
    // Compared only where the single fit found a positive fn; the single model is put into the
    // points' scale and weighted with the joint fit's final weights.
    if (alone && alone->natural_frequency.value > 0.0) {
        // fitted_value is in the data's convention; the points are conjugated where the joint fit's is the other.
        double alone_squares = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const complex_value value = fitted_value(*alone, points.frequency[k]) * scale;
            const complex_value oriented = conjugate ? std::conj(value) : value;
            alone_squares += points.weight[k] * points.weight[k] * std::norm(oriented - points.value[k]);
        }
        result.improvement = (alone_squares - sum_of_squares) / variance;
    }

    // Each mode as a fit of its own, in rising fn.
    int order[2] = {0, 1};
    // The mode with the lower ln fn, and so the lower fn, comes first.
    if (x[mode_offset[1]] < x[mode_offset[0]]) std::swap(order[0], order[1]);
    for (int place = 0; place < 2; ++place) {
        const int m = order[place];
        fit_result& mode = result.modes[static_cast<std::size_t>(place)];
        mode = joint;
        mode.conjugate_convention = conjugate;
        mode.iterations = solution.solved.iterations;
        mode.degrees_of_freedom = dof;
        const parameter_vector scaled = mode_parameters(x, m);
        mode.parameters = scaled;
        // Every entry from constant_real_index on is a constant or a residual term and goes back
        // to the data's units; fn and ζ stay as they are.
        for (std::size_t j = constant_real_index; j < largest_parameter_count; ++j) mode.parameters[j] = scaled[j] / scale;
        // The mode's four parameters and the shared residual terms, in the order of a single
        // mode's parameter vector, so the block is the covariance a single fit with residuals
        // would have.
        const Eigen::Index picked[8] = {mode_offset[m],     mode_offset[m] + 1,  mode_offset[m] + 2,  mode_offset[m] + 3,
                                        residual_offset,    residual_offset + 1, residual_offset + 2, residual_offset + 3};
        Eigen::MatrixXd block(8, 8);
        for (Eigen::Index i = 0; i < 8; ++i)
            for (Eigen::Index j = 0; j < 8; ++j) block(i, j) = covariance(picked[i], picked[j]);
        derive_fit_values(mode, scaled, block, scale);
        // Both modes get the same autocorrelation and RMS residual, as both come from the joint
        // fit.
        mode.residual_autocorrelation = sum_of_squares > 0.0 ? lagged / sum_of_squares : 0.0;
        mode.normalized_rms_residual = std::sqrt(unweighted / data_squares);

        fit_evidence evidence;
        add_grid_evidence(points.frequency, mode, evidence);
        // A zero variance (an exact fit) makes every mode count as fully needed. The residual
        // terms' p-value is NaN because no separate test of them is made here.
        evidence.mode_chi_square = variance > 0.0 ? (without[m] - sum_of_squares) / variance
                                                  : std::numeric_limits<double>::infinity();
        evidence.residual_terms_p_value = std::numeric_limits<double>::quiet_NaN();
        judge_fit(mode, evidence);
    }
    return result;
}

}  // namespace sdof_frf
