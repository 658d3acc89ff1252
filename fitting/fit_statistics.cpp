/*
 * Computes parameter covariances from the normal matrix JᵀJ, either as a residual variance times
 * its inverse or as a sandwich around a caller's middle matrix, and the upper tail of an F(4, d2)
 * distribution. Both covariance functions share one inverse that first scales JᵀJ to a unit
 * diagonal before an LDLT factorisation. Where that inverse fails, they return a matrix of NaN of
 * JᵀJ's size.
 */
#include "fitting/fit_statistics.h"

#include <cmath>
#include <limits>

namespace sdof_frf {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// (JᵀJ)⁻¹ with JᵀJ's columns scaled alike first; nothing where it is singular.
bool inverse_of(const Eigen::MatrixXd& jtj, Eigen::MatrixXd& inverse)
{
    const Eigen::Index p = jtj.rows();
    // A zero diagonal entry keeps a scale of 1, so the scaling never divides by zero.
    const Eigen::VectorXd scale = jtj.diagonal().cwiseSqrt().unaryExpr([](double v) { return v > 0.0 ? v : 1.0; });
    const Eigen::MatrixXd scaled = scale.asDiagonal().inverse() * jtj * scale.asDiagonal().inverse();
    const Eigen::LDLT<Eigen::MatrixXd> decomposition(scaled);
    // The pivots must be positive, and the smallest at least 1e-14 of the largest, a relative test
    // that the column scaling makes fair between parameters.
    if (decomposition.info() != Eigen::Success || !decomposition.isPositive() ||
        decomposition.vectorD().minCoeff() <= 1e-14 * decomposition.vectorD().maxCoeff())
        return false;
    // Since (S⁻¹·JᵀJ·S⁻¹)⁻¹ = S·(JᵀJ)⁻¹·S, scaling the solved inverse by S⁻¹ on both sides
    // restores (JᵀJ)⁻¹.
    inverse = scale.asDiagonal().inverse() * decomposition.solve(Eigen::MatrixXd::Identity(p, p)) *
              scale.asDiagonal().inverse();
    return inverse.allFinite();
}

}  // namespace

Eigen::MatrixXd covariance_of(const Eigen::MatrixXd& jtj, double variance)
{
    Eigen::MatrixXd inverse;
    if (!inverse_of(jtj, inverse)) return Eigen::MatrixXd::Constant(jtj.rows(), jtj.cols(), not_a_number);
    return variance * inverse;
}

Eigen::MatrixXd sandwich_covariance(const Eigen::MatrixXd& jtj, const Eigen::MatrixXd& meat, double factor)
{
    Eigen::MatrixXd inverse;
    if (!inverse_of(jtj, inverse)) return Eigen::MatrixXd::Constant(jtj.rows(), jtj.cols(), not_a_number);
    return factor * (inverse * meat * inverse);
}

double f_distribution_4_upper_tail(double f, double d2)
{
    // Zero, negative and NaN f all give a tail of 1.
    if (!(f > 0.0)) return 1.0;
    const double x = d2 / (d2 + 4.0 * f);
    return std::pow(x, d2 / 2.0) * (1.0 + d2 / 2.0 * (1.0 - x));
}

}  // namespace sdof_frf
