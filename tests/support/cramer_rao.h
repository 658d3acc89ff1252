#pragma once
// The Cramér–Rao bound of a one-mode fit, by the tests' own arithmetic: the model
// Hc = A/(ωn² − ω² + 2iζωnω) carried into the function, its derivatives by fn, ζ, Re A and
// Im A taken by central differences in extended precision, and (Σ JₖᵀJₖ/σₖ²)⁻¹ for circular
// complex noise of standard deviation σₖ in each part at point k.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include <Eigen/Dense>

#include "results/function_catalogue.h"

namespace sdof_frf_test {

using long_complex = std::complex<long double>;

inline long_complex one_mode_model(sdof_frf::transfer_function function, long double f, long double fn, long double zeta,
                                   long_complex a)
{
    using sdof_frf::transfer_function;
    const long double two_pi = 6.283185307179586476925286766559L;
    const long double omega = two_pi * f, omega_n = two_pi * fn;
    const long_complex compliance = a / long_complex(omega_n * omega_n - omega * omega, 2.0L * zeta * omega_n * omega);
    const long_complex mobility = long_complex(0.0L, omega) * compliance, accelerance = -omega * omega * compliance;
    switch (function) {
    case transfer_function::dynamic_stiffness: return 1.0L / compliance;
    case transfer_function::mobility: return mobility;
    case transfer_function::mechanical_impedance: return 1.0L / mobility;
    case transfer_function::accelerance: return accelerance;
    case transfer_function::apparent_mass: return 1.0L / accelerance;
    default: return compliance;
    }
}

// The bound's standard deviations of fn and ζ.
inline std::array<double, 2> cramer_rao_bound(sdof_frf::transfer_function function, const std::vector<double>& grid,
                                              long double fn, long double zeta, long_complex a,
                                              const std::vector<double>& sigma)
{
    const long double parameters[4] = {fn, zeta, a.real(), a.imag()};
    Eigen::Matrix4d fisher = Eigen::Matrix4d::Zero();
    for (std::size_t k = 0; k < grid.size(); ++k) {
        Eigen::Matrix<double, 2, 4> j;
        for (int p = 0; p < 4; ++p) {
            const long double h = 1e-7L * std::max(std::fabs(parameters[p]), 1e-3L);
            long double up[4], down[4];
            for (int q = 0; q < 4; ++q) up[q] = down[q] = parameters[q];
            up[p] += h;
            down[p] -= h;
            const long_complex d = (one_mode_model(function, grid[k], up[0], up[1], {up[2], up[3]}) -
                                    one_mode_model(function, grid[k], down[0], down[1], {down[2], down[3]})) /
                                   (2.0L * h);
            j(0, p) = static_cast<double>(d.real());
            j(1, p) = static_cast<double>(d.imag());
        }
        fisher += j.transpose() * j / (sigma[k] * sigma[k]);
    }
    const Eigen::Matrix4d bound = fisher.inverse();
    return {std::sqrt(bound(0, 0)), std::sqrt(bound(1, 1))};
}

}  // namespace sdof_frf_test
