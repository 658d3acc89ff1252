// Stated errors that hold: over 500 noisy copies of each case (fixed seeds), the true fn and ζ
// lie within 1.96 standard errors in 91–98 % of the fits (89–98 % for the robust errors, which
// are themselves estimated), and the RMS errors stay within 1.5 times the Cramér–Rao bound of
// the noise (but for uniform weights on noise that grows with |H|, whose least squares are not
// efficient: there only the errors are asked to hold). Cases: every function the fit takes; damping ratios 0.005 to 0.2 with at least 5
// points in the half-power band; bands round the peak at 20 and 60 dB and bands from near 0 Hz
// to 3 fn at 30 dB; white noise with the default errors, noise that grows with |H| with
// relative weights, and the same with uniform weights and robust errors (round the peak) or
// with both (wide bands). The table is printed.
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/frf_fit.h"
#include "tests/support/cramer_rao.h"
#include "tests/support/synthetic_measurement.h"

namespace {

using namespace sdof_frf;
using namespace sdof_frf_test;

constexpr long double two_pi = 6.283185307179586476925286766559L;

long_complex model_at(transfer_function function, long double f, long double fn, long double zeta, long_complex a)
{
    return one_mode_model(function, f, fn, zeta, a);
}

enum class noise_kind { white, relative_weighted, relative_robust, relative_weighted_robust };

struct coverage_case {
    transfer_function function;
    double zeta;
    bool wide;  // from near 0 Hz to 3 fn, else fn ± 4 half-power bandwidths
    double snr_db;
    noise_kind noise;
};

struct coverage_row {
    double fn_coverage, zeta_coverage, fn_over_bound, zeta_over_bound;
    int failures;
};

constexpr double fn = 10.0;

std::vector<double> grid_of(const coverage_case& c)
{
    // 6 points in the half-power band 2ζfn.
    const double step = 2.0 * c.zeta * fn / 6.0;
    const double from = c.wide ? step : std::max(step, fn * (1.0 - 8.0 * c.zeta));
    const double to = c.wide ? 3.0 * fn : fn * (1.0 + 8.0 * c.zeta);
    std::vector<double> grid;
    for (long i = 0; from + static_cast<double>(i) * step <= to; ++i) grid.push_back(from + static_cast<double>(i) * step);
    return grid;
}

coverage_row run_case(const coverage_case& c, int copies, unsigned seed)
{
    const std::vector<double> grid = grid_of(c);
    const long_complex a(std::pow(two_pi * fn, 2) / 1000.0L, 0.0L);
    std::vector<std::complex<double>> exact;
    for (double f : grid) exact.push_back(static_cast<std::complex<double>>(model_at(c.function, f, fn, c.zeta, a)));
    const double at_resonance = std::abs(static_cast<std::complex<double>>(model_at(c.function, fn, fn, c.zeta, a)));
    const double level = std::pow(10.0, -c.snr_db / 20.0) / std::sqrt(2.0);
    const bool relative = c.noise != noise_kind::white;
    std::vector<double> sigma;
    for (const std::complex<double>& value : exact) sigma.push_back(relative ? level * std::abs(value) : level * at_resonance);
    const std::array<double, 2> bound = cramer_rao_bound(c.function, grid, fn, c.zeta, a, sigma);

    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    const bool weighted = c.noise == noise_kind::relative_weighted || c.noise == noise_kind::relative_weighted_robust;
    const bool robust = c.noise == noise_kind::relative_robust || c.noise == noise_kind::relative_weighted_robust;
    const fit_request request{c.function, {}, {}, false, weighted ? fit_weighting::relative : fit_weighting::uniform,
                              robust ? fit_error_kind::robust : fit_error_kind::standard};
    int fn_inside = 0, zeta_inside = 0, fitted = 0, failures = 0;
    double fn_squares = 0.0, zeta_squares = 0.0;
    std::vector<double> real(grid.size()), imag(grid.size());
    for (int copy = 0; copy < copies; ++copy) {
        for (std::size_t k = 0; k < grid.size(); ++k) {
            real[k] = exact[k].real() + sigma[k] * normal(random);
            imag[k] = exact[k].imag() + sigma[k] * normal(random);
        }
        const fit_result fit = fit_frf({grid, real, imag}, request);
        if (!fit.failure.empty()) {
            ++failures;
            continue;
        }
        ++fitted;
        const double fn_error = fit.natural_frequency.value - fn, zeta_error = fit.damping_ratio.value - c.zeta;
        fn_inside += std::fabs(fn_error) <= 1.96 * fit.natural_frequency.standard_error;
        zeta_inside += std::fabs(zeta_error) <= 1.96 * fit.damping_ratio.standard_error;
        fn_squares += fn_error * fn_error;
        zeta_squares += zeta_error * zeta_error;
    }
    const double n = std::max(fitted, 1);
    return {fn_inside / n, zeta_inside / n, std::sqrt(fn_squares / n) / bound[0], std::sqrt(zeta_squares / n) / bound[1],
            failures};
}

const char* noise_name(noise_kind kind)
{
    switch (kind) {
    case noise_kind::white: return "white, standard";
    case noise_kind::relative_weighted: return "relative, --weights relative";
    case noise_kind::relative_robust: return "relative, --errors robust";
    case noise_kind::relative_weighted_robust: return "relative, both";
    }
    return "";
}

TEST(fit_coverage, standard_errors_cover_the_truth_and_the_fit_reaches_the_cramer_rao_bound)
{
#ifdef SDOF_SANITIZED
    GTEST_SKIP() << "the coverage table takes minutes under the sanitizers; the Release suite runs it";
#endif
    std::vector<coverage_case> cases;
    for (transfer_function function : all_transfer_functions) {
        if (!is_force_function(function)) continue;
        cases.push_back({function, 0.005, false, 20.0, noise_kind::white});
        cases.push_back({function, 0.05, false, 60.0, noise_kind::white});
        cases.push_back({function, 0.2, false, 40.0, noise_kind::white});
        cases.push_back({function, 0.02, true, 30.0, noise_kind::white});
    }
    for (transfer_function function : {transfer_function::compliance, transfer_function::accelerance,
                                       transfer_function::mechanical_impedance}) {
        for (noise_kind noise : {noise_kind::relative_weighted, noise_kind::relative_robust}) {
            cases.push_back({function, 0.01, false, 20.0, noise});
            cases.push_back({function, 0.1, false, 40.0, noise});
        }
        cases.push_back({function, 0.05, true, 30.0, noise_kind::relative_weighted});
        cases.push_back({function, 0.05, true, 30.0, noise_kind::relative_weighted_robust});
    }
    constexpr int copies = 500;
    std::printf("%-22s %6s %-5s %4s %-29s %8s %8s %9s %9s %5s\n", "function", "zeta", "band", "dB", "noise, errors",
                "fn cov", "ζ cov", "fn/CRB", "ζ/CRB", "fail");
    unsigned seed = 20261213u;
    for (const coverage_case& c : cases) {
        const coverage_row row = run_case(c, copies, ++seed);
        std::printf("%-22s %6.3f %-5s %4.0f %-29s %8.3f %8.3f %9.3f %9.3f %5d\n", entry_of(c.function).name.data(), c.zeta,
                    c.wide ? "wide" : "peak", c.snr_db, noise_name(c.noise), row.fn_coverage, row.zeta_coverage,
                    row.fn_over_bound, row.zeta_over_bound, row.failures);
        const bool robust = c.noise == noise_kind::relative_robust || c.noise == noise_kind::relative_weighted_robust;
        const double lowest = robust ? 0.89 : 0.91;
        const std::string what = std::string(entry_of(c.function).name) + " ζ " + std::to_string(c.zeta) +
                                 (c.wide ? " wide " : " peak ") + std::to_string(c.snr_db) + " dB, " + noise_name(c.noise);
        EXPECT_GE(row.fn_coverage, lowest) << what;
        EXPECT_LE(row.fn_coverage, 0.98) << what;
        EXPECT_GE(row.zeta_coverage, lowest) << what;
        EXPECT_LE(row.zeta_coverage, 0.98) << what;
        if (c.noise != noise_kind::relative_robust) {
            EXPECT_LE(row.fn_over_bound, 1.5) << what;
            EXPECT_LE(row.zeta_over_bound, 1.5) << what;
        }
        EXPECT_LE(row.failures, copies / 100) << what;
    }
}

}  // namespace
