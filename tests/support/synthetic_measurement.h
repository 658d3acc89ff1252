#pragma once
// Measurements made by the tests: the textbook responses of one or more modes on a grid, with
// circular complex white noise or noise that grows with |H|, from fixed seeds.
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "tests/support/textbook_responses.h"

namespace sdof_frf_test {

struct synthetic_mode {
    long double natural_frequency;  // Hz
    long double damping_ratio;
    long double stiffness;  // the modal constant is ωn²/k (1/m, real positive) times `sign`
    long double sign = 1.0L;
};

// The modes' responses summed in compliance form and carried into `function`, at f.
inline std::complex<double> modes_response(sdof_frf::transfer_function function, const std::vector<synthetic_mode>& modes,
                                           long double f)
{
    using sdof_frf::transfer_function;
    const long double omega = 6.283185307179586476925286766559L * f;
    complex compliance = 0.0L;
    for (const synthetic_mode& mode : modes)
        compliance += mode.sign * textbook_response(transfer_function::compliance, f, mode.stiffness, mode.natural_frequency,
                                                    {false, mode.damping_ratio});
    const complex mobility = complex(0.0L, omega) * compliance, accelerance = -omega * omega * compliance;
    complex value = compliance;
    switch (function) {
    case transfer_function::nd_compliance: value = compliance * modes.front().stiffness; break;
    case transfer_function::dynamic_stiffness: value = 1.0L / compliance; break;
    case transfer_function::mobility: value = mobility; break;
    case transfer_function::mechanical_impedance: value = 1.0L / mobility; break;
    case transfer_function::accelerance: value = accelerance; break;
    case transfer_function::apparent_mass: value = 1.0L / accelerance; break;
    default: break;
    }
    return static_cast<std::complex<double>>(value);
}

inline std::vector<double> even_frequencies(double from, double to, double step)
{
    std::vector<double> grid;
    for (long i = 0; from + static_cast<double>(i) * step <= to * (1 + 1e-12); ++i) grid.push_back(from + static_cast<double>(i) * step);
    return grid;
}

struct noisy_values {
    std::vector<double> real, imag;
};

// Values with circular complex noise: standard deviation sigma in each part (white), or
// relative·|H| in each part (noise that grows with the response).
inline noisy_values with_noise(const std::vector<std::complex<double>>& exact, double sigma, double relative,
                               std::mt19937_64& random)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    noisy_values noisy;
    for (const std::complex<double>& value : exact) {
        const double spread = sigma + relative * std::abs(value);
        noisy.real.push_back(value.real() + spread * normal(random));
        noisy.imag.push_back(value.imag() + spread * normal(random));
    }
    return noisy;
}

}  // namespace sdof_frf_test
