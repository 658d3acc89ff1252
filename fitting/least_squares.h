#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

#include <Eigen/Dense>

namespace sdof_frf {

// The sums of the normal equations of a least-squares problem at one point of its parameters:
// JᵀJ, Jᵀr and the sum of squares rᵀr, over every residual (the caller sums them in one pass
// over its data, so that no matrix of the residuals' size is ever held).
struct normal_sums {
    Eigen::MatrixXd jtj;
    Eigen::VectorXd jtr;
    double sum_of_squares = 0.0;
    // How far rounding may have moved the sum of squares: 4ε·Σ s·|r|, s the size of what each
    // residual is the difference of (the model and the data, which may be far larger than the
    // residual) and of the model's change over the last digit of each parameter (near a sharp
    // resonance, far larger still); only with the Jacobian.
    double rounding = 0.0;
};

// The normal equations of complex residuals, summed one point at a time: the real and
// imaginary parts stacked, JᵀJ += Re(conj(∂i)·∂j) and Jᵀr += Re(conj(∂i)·r), over the first
// `count` of at most `largest` parameters, in plain arrays (no allocation in the pass).
template <std::size_t largest>
struct normal_accumulator {
    std::size_t count = largest;
    double jtj[largest][largest] = {};
    double jtr[largest] = {};

    void add(const std::complex<double>* derivatives, std::complex<double> residual)
    {
        for (std::size_t i = 0; i < count; ++i) {
            jtr[i] += derivatives[i].real() * residual.real() + derivatives[i].imag() * residual.imag();
            for (std::size_t j = i; j < count; ++j)
                jtj[i][j] += derivatives[i].real() * derivatives[j].real() + derivatives[i].imag() * derivatives[j].imag();
        }
    }

    // JᵀJ (both triangles) and Jᵀr into the sums.
    void store(normal_sums& sums) const
    {
        const auto size = static_cast<Eigen::Index>(count);
        sums.jtj.resize(size, size);
        sums.jtr.resize(size);
        for (std::size_t i = 0; i < count; ++i) {
            sums.jtr[static_cast<Eigen::Index>(i)] = jtr[i];
            for (std::size_t j = i; j < count; ++j)
                sums.jtj(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                    sums.jtj(static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(i)) = jtj[i][j];
        }
    }
};

// How the solver ended. Only the first two are a solution.
enum class solver_outcome {
    converged_step,   // the Gauss–Newton step asks less than step_tolerance of every parameter
    converged_floor,  // the Gauss–Newton steps stopped shrinking within floor_tolerance: rounding
    too_many_iterations,
    no_progress,  // no step lowers the sum, yet the point is no minimum
};

struct solver_result {
    solver_outcome outcome;
    int iterations;           // steps taken or tried
    normal_sums at_solution;  // the sums at the parameters returned
};

// Levenberg–Marquardt (Marquardt's scaled damping, Nielsen's update of μ), its rules stated
// here where they are set (after MINPACK's lmder), each parameter measured against its own
// size (1 for a logarithm, whose step is a relative change; the caller states the others):
// - steps solve (JᵀJ + μD²)δ = −Jᵀr, D the square roots of JᵀJ's diagonal, the largest met so
//   far (MINPACK's scaling), so that parameters of any size weigh alike; the scaled system is
//   solved by Eigen's LDLᵀ;
// - xtol and gtol in one test, made at every point reached: the Gauss–Newton step there,
//   −(JᵀJ)⁻¹Jᵀr (the gradient measured in the metric of the curvature: how far the minimum
//   still is), below step_tolerance of every parameter's size: converged_step;
// - ftol: a step is taken only when it lowers the sum of squares; a rejected step is never a
//   reason to stop, it only raises μ. Where the Gauss–Newton step would lower the sum by less
//   than sum_resolution of it or than rounding_margin times the sum's own rounding
//   (normal_sums::rounding), the sum can no longer tell a better point from a worse one,
//   while the gradient still can: the Gauss–Newton steps are then taken as they
//   stand (the quadratic model is exact to far more digits over such short steps), for as
//   long as they shrink; when one does not, what is left is rounding: converged_floor if it
//   asks less than floor_tolerance of every parameter, else no_progress;
// - at most largest_iteration_count steps taken or tried;
// - μ starts at 1e-3 (scaled), shrinks by max(1/3, 1 − (2ρ − 1)³) after a step of gain ratio ρ
//   > 0 and doubles its growth after each rejected one; past largest_damping no step is left.
inline constexpr double step_tolerance = 1e-13;
inline constexpr double floor_tolerance = 1e-9;
inline constexpr double rounding_margin = 16.0;
inline constexpr double sum_resolution = 1e-14;
inline constexpr double largest_damping = 1e12;
inline constexpr int largest_iteration_count = 400;

// `sums(x, with_jacobian, out)` fills the sums at x (the sum of squares alone when asked so);
// `sized(x, sizes)` each parameter's own size at x.
template <typename Sums, typename Sizes>
solver_result levenberg_marquardt(Eigen::VectorXd& x, Sums&& sums, Sizes&& sized)
{
    const Eigen::Index p = x.size();
    normal_sums current;
    sums(x, true, current);
    Eigen::VectorXd scale = current.jtj.diagonal().cwiseMax(0.0).cwiseSqrt();
    Eigen::VectorXd sizes(p);
    double mu = 1e-3, growth = 2.0;
    normal_sums trial;
    bool tested_here = false;
    // The last Gauss–Newton step taken as it stood, in step tolerances of the largest part.
    double last_refinement = std::numeric_limits<double>::infinity();
    for (int iteration = 1; iteration <= largest_iteration_count; ++iteration) {
        for (Eigen::Index j = 0; j < p; ++j) scale[j] = std::max(scale[j], std::sqrt(std::max(current.jtj(j, j), 0.0)));
        const Eigen::VectorXd d = scale.unaryExpr([](double s) { return s > 0.0 ? s : 1.0; });
        // The scaled system: (D⁻¹JᵀJD⁻¹ + μI)(Dδ) = −D⁻¹Jᵀr.
        const Eigen::MatrixXd scaled = d.asDiagonal().inverse() * current.jtj * d.asDiagonal().inverse();
        const Eigen::VectorXd gradient = d.asDiagonal().inverse() * current.jtr;
        if (!tested_here) {
            tested_here = true;
            const Eigen::LDLT<Eigen::MatrixXd> newton(scaled);
            const Eigen::VectorXd scaled_newton = newton.solve(-gradient);
            if (newton.info() == Eigen::Success && newton.isPositive() && scaled_newton.allFinite()) {
                const Eigen::VectorXd newton_step = d.asDiagonal().inverse() * scaled_newton;
                sized(x, sizes);
                double largest = 0.0;
                for (Eigen::Index j = 0; j < p; ++j)
                    largest = std::max(largest, std::fabs(newton_step[j]) / (step_tolerance * sizes[j]));
                if (largest <= 1.0) return {solver_outcome::converged_step, iteration - 1, current};
                if (-scaled_newton.dot(gradient) <= std::max(sum_resolution * current.sum_of_squares, rounding_margin * current.rounding)) {
                    if (!(largest < last_refinement))
                        return {last_refinement * step_tolerance <= floor_tolerance ? solver_outcome::converged_floor
                                                                                    : solver_outcome::no_progress,
                                iteration - 1, current};
                    last_refinement = largest;
                    x += newton_step;
                    sums(x, true, current);
                    tested_here = false;
                    continue;
                }
            }
        }
        const Eigen::LDLT<Eigen::MatrixXd> system(scaled + mu * Eigen::MatrixXd::Identity(p, p));
        const Eigen::VectorXd scaled_step = system.solve(-gradient);
        if (system.info() != Eigen::Success || !scaled_step.allFinite())
            return {solver_outcome::no_progress, iteration, current};
        const Eigen::VectorXd candidate = x + d.asDiagonal().inverse() * scaled_step;
        sums(candidate, false, trial);
        // The reduction the linear model predicts: −δᵀg + μ‖Dδ‖² (g = Jᵀr, in the scaled terms).
        const double predicted = -scaled_step.dot(gradient) + mu * scaled_step.squaredNorm();
        const double actual = current.sum_of_squares - trial.sum_of_squares;
        if (std::isfinite(trial.sum_of_squares) && actual > 0.0 && predicted > 0.0) {
            const double gain = actual / predicted;
            x = candidate;
            sums(x, true, current);
            tested_here = false;
            mu *= std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * gain - 1.0, 3.0));
            growth = 2.0;
        } else {
            mu *= growth;
            growth *= 2.0;
            if (mu > largest_damping) return {solver_outcome::no_progress, iteration, current};
        }
    }
    return {solver_outcome::too_many_iterations, largest_iteration_count, current};
}

}  // namespace sdof_frf
