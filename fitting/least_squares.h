#pragma once

#include <cstddef>

#include <Eigen/Dense>

namespace sdof_frf {

// The sums of the normal equations of a least-squares problem at one point of its parameters:
// JᵀJ, Jᵀr and the sum of squares rᵀr, over every residual (the caller sums them in one pass
// over its data, so that no matrix of the residuals' size is ever held).
struct normal_sums {
    Eigen::MatrixXd jtj;
    Eigen::VectorXd jtr;
    double sum_of_squares = 0.0;
};

// How the solver ended.
enum class solver_outcome {
    converged_step,      // the relative step fell below the tolerance
    converged_decrease,  // the relative decrease of the sum of squares fell below the tolerance
    too_many_iterations,
    no_progress,         // the normal equations could not be solved: a flat direction
};

struct solver_result {
    solver_outcome outcome;
    int iterations;
    normal_sums at_solution;  // the sums at the parameters returned
};

// Levenberg–Marquardt (Marquardt's scaled damping, Nielsen's update of μ), its rules stated
// here where they are set:
// - steps solve (JᵀJ + μD²)δ = −Jᵀr, D the square roots of JᵀJ's diagonal, the largest met so
//   far (MINPACK's scaling), so that parameters of any size weigh alike; the scaled system is
//   solved by Eigen's LDLᵀ;
// - converged when an accepted step is below 1e-10 of the parameters (both scaled by D), or the
//   sum of squares fell by less than 1e-14 of itself;
// - at most 200 iterations, each one step tried;
// - μ starts at 1e-3 (scaled), shrinks by max(1/3, 1 − (2ρ − 1)³) after a step of gain ratio ρ
//   > 0 and doubles its growth after each rejected one.
inline constexpr double relative_step_tolerance = 1e-10;
inline constexpr double relative_decrease_tolerance = 1e-14;
inline constexpr int largest_iteration_count = 200;

// `sums(x, with_jacobian, out)` fills the sums at x (the sum of squares alone when asked so).
template <typename Sums>
solver_result levenberg_marquardt(Eigen::VectorXd& x, Sums&& sums)
{
    const Eigen::Index p = x.size();
    normal_sums current;
    sums(x, true, current);
    Eigen::VectorXd scale = current.jtj.diagonal().cwiseMax(0.0).cwiseSqrt();
    double mu = 1e-3, growth = 2.0;
    normal_sums trial;
    for (int iteration = 1; iteration <= largest_iteration_count; ++iteration) {
        for (Eigen::Index j = 0; j < p; ++j) scale[j] = std::max(scale[j], std::sqrt(std::max(current.jtj(j, j), 0.0)));
        const Eigen::VectorXd d = scale.unaryExpr([](double s) { return s > 0.0 ? s : 1.0; });
        // The scaled system: (D⁻¹JᵀJD⁻¹ + μI)(Dδ) = −D⁻¹Jᵀr.
        const Eigen::MatrixXd scaled = d.asDiagonal().inverse() * current.jtj * d.asDiagonal().inverse();
        const Eigen::VectorXd gradient = d.asDiagonal().inverse() * current.jtr;
        const Eigen::LDLT<Eigen::MatrixXd> system(scaled + mu * Eigen::MatrixXd::Identity(p, p));
        if (system.info() != Eigen::Success) return {solver_outcome::no_progress, iteration, current};
        const Eigen::VectorXd scaled_step = system.solve(-gradient);
        if (!scaled_step.allFinite()) return {solver_outcome::no_progress, iteration, current};
        const Eigen::VectorXd step = d.asDiagonal().inverse() * scaled_step;
        const Eigen::VectorXd candidate = x + step;
        sums(candidate, false, trial);
        // The reduction the linear model predicts: −δᵀg + μ‖Dδ‖² (g = Jᵀr, in the scaled terms).
        const double predicted = -scaled_step.dot(gradient) + mu * scaled_step.squaredNorm();
        const double actual = current.sum_of_squares - trial.sum_of_squares;
        const bool small_step =
            scaled_step.norm() <= relative_step_tolerance * (d.asDiagonal() * x).norm();
        if (std::isfinite(trial.sum_of_squares) && actual > 0.0 && predicted > 0.0) {
            const double gain = actual / predicted;
            x = candidate;
            sums(x, true, current);
            mu *= std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * gain - 1.0, 3.0));
            growth = 2.0;
            if (small_step) return {solver_outcome::converged_step, iteration, current};
            if (actual <= relative_decrease_tolerance * (current.sum_of_squares + actual))
                return {solver_outcome::converged_decrease, iteration, current};
        } else {
            // No step of any length lowers the sum any more: the minimum is reached to the
            // digits the doubles hold.
            if (small_step) return {solver_outcome::converged_step, iteration, current};
            mu *= growth;
            growth *= 2.0;
        }
    }
    return {solver_outcome::too_many_iterations, largest_iteration_count, current};
}

}  // namespace sdof_frf
