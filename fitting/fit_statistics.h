#pragma once

#include <complex>
#include <cstddef>

#include <Eigen/Dense>

namespace sdof_frf {

// The covariance of the parameters from the normal matrix JᵀJ: σ²(JᵀJ)⁻¹; NaN everywhere where
// JᵀJ is singular to the digits a double holds.
Eigen::MatrixXd covariance_of(const Eigen::MatrixXd& jtj, double variance);

// The heteroscedasticity-consistent covariance (White's sandwich): (JᵀJ)⁻¹·M·(JᵀJ)⁻¹·factor,
// M = Σ uₖuₖᵀ, uₖ the gradient of point k alone as the caller corrects it.
Eigen::MatrixXd sandwich_covariance(const Eigen::MatrixXd& jtj, const Eigen::MatrixXd& meat, double factor);

// The sandwich's middle for complex residuals: the gradient of each point alone, Jₖᵀeₖ, summed
// as outer products, each point's residual pair rₖ (real and imaginary part) first divided by
// what its own leverage took from it, eₖ = (I − Hₖₖ)⁻¹rₖ with Hₖₖ = Jₖ(JᵀJ)⁻¹Jₖᵀ (MacKinnon
// and White's HC3, a jackknife's error, which holds in bands of a few hundred points where
// White's first estimate is too small). `point(k, derivatives)` gives point k's weighted
// residual and fills its weighted derivatives by the fit's parameters.
template <std::size_t largest, typename Point>
Eigen::MatrixXd leverage_corrected_meat(std::size_t point_count, std::size_t parameter_count,
                                        const Eigen::MatrixXd& jtj_inverse, Point&& point)
{
    const auto size = static_cast<Eigen::Index>(parameter_count);
    Eigen::MatrixXd meat = Eigen::MatrixXd::Zero(size, size);
    std::complex<double> derivatives[largest];
    Eigen::MatrixXd jk(2, size);
    Eigen::VectorXd u(size);
    for (std::size_t k = 0; k < point_count; ++k) {
        const std::complex<double> residual = point(k, derivatives);
        for (std::size_t i = 0; i < parameter_count; ++i) {
            jk(0, static_cast<Eigen::Index>(i)) = derivatives[i].real();
            jk(1, static_cast<Eigen::Index>(i)) = derivatives[i].imag();
        }
        const Eigen::Matrix2d left = Eigen::Matrix2d::Identity() - jk * jtj_inverse * jk.transpose();
        const Eigen::Vector2d e = left.inverse() * Eigen::Vector2d(residual.real(), residual.imag());
        u.noalias() = jk.transpose() * e;
        meat.noalias() += u * u.transpose();
    }
    return meat;
}

// P(F > f) for F distributed as F(4, d2): (d2/(d2 + 4f))^(d2/2)·(1 + (d2/2)·4f/(d2 + 4f)), the
// closed form of an even numerator's degrees of freedom.
double f_distribution_4_upper_tail(double f, double d2);

}  // namespace sdof_frf
