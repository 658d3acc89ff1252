#pragma once

#include <Eigen/Dense>

namespace sdof_frf {

// The covariance of the parameters from the normal matrix JᵀJ: σ²(JᵀJ)⁻¹; NaN everywhere where
// JᵀJ is singular to the digits a double holds.
Eigen::MatrixXd covariance_of(const Eigen::MatrixXd& jtj, double variance);

// The heteroscedasticity-consistent covariance (White's sandwich): (JᵀJ)⁻¹·M·(JᵀJ)⁻¹·factor,
// M = Σ uₖuₖᵀ, uₖ the gradient of point k alone as the caller corrects it.
Eigen::MatrixXd sandwich_covariance(const Eigen::MatrixXd& jtj, const Eigen::MatrixXd& meat, double factor);

// P(F > f) for F distributed as F(4, d2): (d2/(d2 + 4f))^(d2/2)·(1 + (d2/2)·4f/(d2 + 4f)), the
// closed form of an even numerator's degrees of freedom.
double f_distribution_4_upper_tail(double f, double d2);

}  // namespace sdof_frf
