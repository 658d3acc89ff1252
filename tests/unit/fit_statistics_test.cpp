// The fit's accuracy: exact where the data is, and statistically efficient on noisy data: its
// RMS error stays within 1.5 times the Cramér–Rao bound of the model, computed here from the
// textbook formula by its own arithmetic.
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "fitting/frf_fit.h"
#include "tests/support/cramer_rao.h"
#include "tests/support/textbook_responses.h"

namespace {

using namespace sdof_frf;
using sdof_frf_test::textbook_damping;
using sdof_frf_test::textbook_response;

// The compliance of the model with modal constant A (1/m) at f.
std::complex<long double> model_at(long double f, long double fn, long double zeta, std::complex<long double> constant)
{
    // Evaluated in long double by the support model; the only narrowing to double happens at the
    // call site, so the exact values carry a single rounding.
    return sdof_frf_test::one_mode_model(transfer_function::compliance, f, fn, zeta, constant);
}

// The half-power method: the peak's frequency, and ζ from the band where |H| is above the peak
// over √2, its edges interpolated.
std::array<double, 2> half_power(const std::vector<double>& f, const std::vector<std::complex<double>>& h)
{
    // The strict comparison keeps the first of equal magnitudes as the peak; h must not be empty,
    // since the peak's value is read right after.
    std::size_t peak = 0;
    for (std::size_t k = 0; k < h.size(); ++k)
        if (std::abs(h[k]) > std::abs(h[peak])) peak = k;
    const double level = std::abs(h[peak]) / std::sqrt(2.0);
    // Walks from the peak by step (+1 up, −1 down) to the first pair that straddles the level and
    // interpolates linearly: here 1.0, next 0.5 and level 0.707 put the edge 0.586 of the way to
    // the next point. If the grid ends first, it returns the peak's own frequency, which narrows
    // that side of the band to nothing.
    auto edge = [&](int step) {
        for (long k = static_cast<long>(peak); k + step >= 0 && k + step < static_cast<long>(f.size()); k += step) {
            const double here = std::abs(h[static_cast<std::size_t>(k)]), next = std::abs(h[static_cast<std::size_t>(k + step)]);
            if (here >= level && next < level)
                return f[static_cast<std::size_t>(k)] +
                       (here - level) / (here - next) * (f[static_cast<std::size_t>(k + step)] - f[static_cast<std::size_t>(k)]);
        }
        return f[peak];
    };
    // ζ is the half-power bandwidth over twice the peak frequency: edges at 9.9 and 10.1 Hz round
    // a 10 Hz peak give 0.2/20 = 0.01.
    return {f[peak], (edge(1) - edge(-1)) / (2.0 * f[peak])};
}

// One case of the table: damping, SNR against the largest exact |H|, and grid density in points
// per half-power bandwidth 2ζfn.
struct efficiency_row {
    double zeta;
    double snr_db;
    double points_per_half_power_band;
};

TEST(fit_statistics, noisy_compliance_is_fitted_within_one_and_a_half_times_the_cramer_rao_bound)
{
    const double fn = 10.0;
    const std::complex<double> constant(1.0, 0.0);
    const efficiency_row rows[] = {
        {0.005, 20, 3}, {0.005, 40, 3}, {0.02, 20, 3},  {0.02, 40, 3},  {0.05, 20, 3},  {0.05, 40, 3},
        {0.2, 20, 3},   {0.2, 40, 3},   {0.005, 20, 10}, {0.05, 40, 10}, {0.2, 20, 10},
    };
    // Each row's RMS errors come from this many independent noisy copies of the same exact data.
    constexpr int copies = 40;
    for (const efficiency_row& row : rows) {
        // fn ± 5 half-power bandwidths (2ζfn each), on an even grid, above 0 Hz.
        const double spacing = 2.0 * row.zeta * fn / row.points_per_half_power_band;
        // ζ 0.02 with 3 points gives a spacing of 2·0.02·10/3 ≈ 0.133 Hz, so the ±2 Hz span holds
        // about 31 points.
        std::vector<double> frequencies;
        // The grid is built downward from fn and inserted at the front, so fn lies exactly on an
        // ascending grid. The f > 0 test matters at ζ 0.2, where the lower limit 10 − 20 = −10 Hz
        // is below 0 Hz.
        for (double f = fn; f >= fn - 10.0 * row.zeta * fn && f > 0.0; f -= spacing) frequencies.insert(frequencies.begin(), f);
        for (double f = fn + spacing; f <= fn + 10.0 * row.zeta * fn; f += spacing) frequencies.push_back(f);
        std::vector<std::complex<double>> exact;
        double largest = 0.0;
        for (double f : frequencies) {
            exact.push_back(static_cast<std::complex<double>>(model_at(f, fn, row.zeta, constant)));
            largest = std::max(largest, std::abs(exact.back()));
        }
        // At 40 dB each part gets σ = 0.01·largest/√2, so the complex noise has an RMS of
        // 0.01·largest.
        const double sigma = largest * std::pow(10.0, -row.snr_db / 20.0) / std::sqrt(2.0);
        // The bound takes the same σ at every point; its element 0 is for fn and element 1 for ζ,
        // as the checks below read it.
        const std::array<double, 2> bound = sdof_frf_test::cramer_rao_bound(
            transfer_function::compliance, frequencies, fn, row.zeta, constant, std::vector<double>(frequencies.size(), sigma));

        // Each row gets a fixed seed, so every run draws the same noise: ζ 0.02, 40 dB and 3
        // points add 200 + 40 + 3 = 243.
        std::mt19937_64 random(20261212u + static_cast<unsigned>(row.zeta * 1e4 + row.snr_db + row.points_per_half_power_band));
        std::normal_distribution<double> noise(0.0, sigma);
        double fit_fn = 0.0, fit_zeta = 0.0, half_power_zeta = 0.0;
        for (int copy = 0; copy < copies; ++copy) {
            std::vector<double> real, imag;
            std::vector<std::complex<double>> noisy;
            for (const std::complex<double>& value : exact) {
                // The same noisy copy feeds both the fit and the half-power estimate, so their
                // errors are compared on identical data.
                noisy.emplace_back(value.real() + noise(random), value.imag() + noise(random));
                real.push_back(noisy.back().real());
                imag.push_back(noisy.back().imag());
            }
            // No band limits are given, so the fit uses the whole grid.
            const fit_result fit = fit_frf({frequencies, real, imag}, {transfer_function::compliance, {}, {}, false});
            ASSERT_EQ(fit.failure, "") << row.zeta << " " << row.snr_db << " copy " << copy;
            // Squared errors are summed over the copies; divided by copies and rooted below, they
            // give the RMS.
            fit_fn += std::pow(fit.natural_frequency.value - fn, 2);
            fit_zeta += std::pow(fit.damping_ratio.value - row.zeta, 2);
            half_power_zeta += std::pow(half_power(frequencies, noisy)[1] - row.zeta, 2);
        }
        const double rms_fn = std::sqrt(fit_fn / copies), rms_zeta = std::sqrt(fit_zeta / copies);
        const std::string what = "ζ " + std::to_string(row.zeta) + ", " + std::to_string(row.snr_db) + " dB, " +
                                 std::to_string(row.points_per_half_power_band) + " points in the half-power band";
        EXPECT_LE(rms_fn, 1.5 * bound[0]) << what << ": fn error " << rms_fn << ", bound " << bound[0];
        EXPECT_LE(rms_zeta, 1.5 * bound[1]) << what << ": ζ error " << rms_zeta << ", bound " << bound[1];
        // The half-power method's error of ζ, for comparison.
        EXPECT_GT(std::sqrt(half_power_zeta / copies), rms_zeta) << what;
        // The row's position in the table, taken from the pointer difference, keys the recorded
        // ratios so that each row appears separately in the test report.
        const std::string index = std::to_string(&row - rows);
        ::testing::Test::RecordProperty("fn_error_over_bound_" + index, std::to_string(rms_fn / bound[0]));
        ::testing::Test::RecordProperty("zeta_error_over_bound_" + index, std::to_string(rms_zeta / bound[1]));
        ::testing::Test::RecordProperty("half_power_over_fit_" + index,
                                        std::to_string(std::sqrt(half_power_zeta / copies) / rms_zeta));
    }
}

TEST(fit_statistics, exact_data_of_every_function_comes_back_to_its_last_digits)
{
    const double fn = 7.5, zeta = 0.03, k = 2500.0;
    std::vector<double> frequencies;
    // The grid runs from 0.05 to 15 Hz in 0.05 Hz steps; fn = 7.5 Hz falls on point 150, the
    // middle of the grid.
    for (int i = 1; i <= 300; ++i) frequencies.push_back(0.05 * i);
    for (transfer_function function : all_transfer_functions) {
        if (!is_force_function(function)) continue;
        std::vector<double> real, imag;
        for (double f : frequencies) {
            // Exact textbook values from stiffness k are rounded once to double; the relative
            // tolerances below measure how far the fit stays from that rounding.
            const std::complex<long double> h = textbook_response(function, f, k, fn, {false, zeta});
            real.push_back(static_cast<double>(h.real()));
            imag.push_back(static_cast<double>(h.imag()));
        }
        const fit_result fit = fit_frf({frequencies, real, imag}, {function, {}, {}, false});
        ASSERT_EQ(fit.failure, "") << entry_of(function).name;
        EXPECT_NEAR(fit.natural_frequency.value / fn, 1.0, 1e-12) << entry_of(function).name;
        EXPECT_NEAR(fit.damping_ratio.value / zeta, 1.0, 1e-11) << entry_of(function).name;
        if (function != transfer_function::nd_compliance) {
            EXPECT_NEAR(fit.stiffness.value / k, 1.0, 1e-11) << entry_of(function).name;
        }
        // The iteration bound requires exact data to converge quickly, not only accurately.
        EXPECT_LT(fit.iterations, 50) << entry_of(function).name;
    }
}

}  // namespace
