// The modes of a measurement with several: found where the data holds them and nowhere else,
// each fitted in its own band with residual terms, the estimates within their stated errors
// of the truth. Synthetic data with fixed seeds, the truth written by the tests' own formula.
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/frf_fit.h"
#include "fitting/mode_fit.h"
#include "fitting/mode_search.h"

namespace {

using namespace sdof_frf;

struct true_mode {
    double fn, zeta;
    std::complex<double> modal_constant;  // of the receptance, per kg
};

// H of `function` for a sum of modes: the receptance Σ A/(ωr² − ω² + 2iζr·ωr·ω), times iω for
// mobility, −ω² for accelerance, its inverse for the dynamic stiffness.
std::complex<double> sum_of_modes(const std::vector<true_mode>& modes, transfer_function function, double f)
{
    const double omega = 2.0 * 3.14159265358979323846 * f;
    std::complex<double> receptance = 0.0;
    for (const true_mode& mode : modes) {
        const double omega_n = 2.0 * 3.14159265358979323846 * mode.fn;
        receptance += mode.modal_constant / std::complex<double>(omega_n * omega_n - omega * omega, 2.0 * mode.zeta * omega_n * omega);
    }
    if (function == transfer_function::mobility) return std::complex<double>(0.0, omega) * receptance;
    if (function == transfer_function::accelerance) return -omega * omega * receptance;
    if (function == transfer_function::dynamic_stiffness) return 1.0 / receptance;
    return receptance;
}

struct synthetic {
    std::vector<double> frequency, real, imag;
};

// 2 to 100 Hz in 0.05 Hz steps, complex noise 40 dB below the lowest peak of the function (for
// the dynamic stiffness, below its shallowest dip: noise that the inverse search sees grow
// tenfold and more towards the resonances).
synthetic measure(const std::vector<true_mode>& modes, transfer_function function, unsigned seed, double snr_db = 40.0)
{
    synthetic data;
    for (double f = 2.0; f <= 100.0 + 1e-9; f += 0.05) data.frequency.push_back(f);
    double lowest_peak = INFINITY;
    for (const true_mode& mode : modes) lowest_peak = std::min(lowest_peak, std::abs(sum_of_modes(modes, function, mode.fn)));
    const double sigma = lowest_peak * std::pow(10.0, -snr_db / 20.0) / std::sqrt(2.0);
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (double f : data.frequency) {
        const std::complex<double> h = sum_of_modes(modes, function, f);
        data.real.push_back(h.real() + noise(random));
        data.imag.push_back(h.imag() + noise(random));
    }
    return data;
}

const std::vector<true_mode> three_modes = {{10.0, 0.02, {1.0, 0.0}}, {25.0, 0.05, {-4.0, 1.0}}, {60.0, 0.01, {12.0, -3.0}}};

TEST(mode_search, three_modes_in_three_functions_are_found_and_fitted_within_their_errors)
{
    std::printf("function           found/expected  spurious  fn within 3 se  zeta within 3 se\n");
    for (transfer_function function : {transfer_function::compliance, transfer_function::mobility, transfer_function::accelerance}) {
        int found = 0, spurious = 0, fn_held = 0, zeta_held = 0, fitted = 0;
        const int seeds = 100;
        for (int seed = 0; seed < seeds; ++seed) {
            const synthetic data = measure(three_modes, function, static_cast<unsigned>(1000 + seed));
            const measured_values values{data.frequency, data.real, data.imag};
            // The whole path a user takes: the search, each band's fit, and a second mode sought
            // in any band whose fit leaves structure (none may be reported here).
            const std::vector<mode_fit> modes =
                fit_modes(values, {{function, std::nullopt, std::nullopt, true, fit_weighting::uniform, fit_error_kind::standard},
                                   std::nullopt});
            std::vector<bool> seen(three_modes.size(), false);
            for (const mode_fit& mode : modes) {
                const fit_result& fit = mode.fit;
                const double where = fit.failure.empty() ? fit.natural_frequency.value : mode.band.peak_hz;
                // The true mode this band holds: the nearest to its peak.
                std::size_t nearest = 0;
                for (std::size_t m = 1; m < three_modes.size(); ++m)
                    if (std::fabs(three_modes[m].fn - where) < std::fabs(three_modes[nearest].fn - where)) nearest = m;
                const true_mode& truth = three_modes[nearest];
                if (std::fabs(truth.fn - where) > 2.0 * truth.zeta * truth.fn + 0.1 || seen[nearest]) {
                    ++spurious;
                    continue;
                }
                seen[nearest] = true;
                ++found;
                if (!fit.failure.empty()) continue;
                ++fitted;
                fn_held += std::fabs(fit.natural_frequency.value - truth.fn) <= 3.0 * fit.natural_frequency.standard_error;
                zeta_held += std::fabs(fit.damping_ratio.value - truth.zeta) <= 3.0 * fit.damping_ratio.standard_error;
            }
        }
        const int expected = seeds * static_cast<int>(three_modes.size());
        std::printf("%-18s %5d/%-5d      %4d      %5.3f           %5.3f\n", std::string(entry_of(function).name).c_str(), found,
                    expected, spurious, fitted ? double(fn_held) / fitted : 0.0, fitted ? double(zeta_held) / fitted : 0.0);
        EXPECT_EQ(found, expected) << entry_of(function).name;
        EXPECT_EQ(spurious, 0) << entry_of(function).name;
        EXPECT_EQ(fitted, expected) << entry_of(function).name;
        EXPECT_GE(fn_held, 0.9 * fitted) << entry_of(function).name;
        EXPECT_GE(zeta_held, 0.9 * fitted) << entry_of(function).name;
    }
}

}  // namespace

namespace {

// What a user would do by hand, a band round each peak chosen off a plot (2.5 half-power
// bandwidths either side of the true fn, with residual terms), gives the modes the search and
// its bands give, within their stated errors.
TEST(mode_search, the_modes_agree_with_fits_of_bands_chosen_by_hand)
{
    int compared = 0, fn_agree = 0, zeta_agree = 0;
    for (transfer_function function : {transfer_function::compliance, transfer_function::mobility, transfer_function::accelerance}) {
        for (int seed = 0; seed < 20; ++seed) {
            const synthetic data = measure(three_modes, function, static_cast<unsigned>(500 + seed));
            const measured_values values{data.frequency, data.real, data.imag};
            const std::vector<mode_fit> modes =
                fit_modes(values, {{function, std::nullopt, std::nullopt, true, fit_weighting::uniform, fit_error_kind::standard},
                                   std::nullopt});
            ASSERT_EQ(modes.size(), three_modes.size());
            for (std::size_t m = 0; m < modes.size(); ++m) {
                const true_mode& truth = three_modes[m];
                const double reach = 2.5 * 2.0 * truth.zeta * truth.fn;
                const fit_result by_hand = fit_frf(values, {function, truth.fn - reach, truth.fn + reach, true,
                                                            fit_weighting::uniform, fit_error_kind::standard});
                const fit_result& found = modes[m].fit;
                ASSERT_EQ(by_hand.failure, "");
                ASSERT_EQ(found.failure, "");
                ++compared;
                fn_agree += std::fabs(found.natural_frequency.value - by_hand.natural_frequency.value) <=
                            std::max(found.natural_frequency.standard_error, by_hand.natural_frequency.standard_error);
                zeta_agree += std::fabs(found.damping_ratio.value - by_hand.damping_ratio.value) <=
                              std::max(found.damping_ratio.standard_error, by_hand.damping_ratio.standard_error);
            }
        }
    }
    std::printf("mode by mode against bands by hand: fn within one error %d of %d, zeta %d of %d\n", fn_agree, compared,
                zeta_agree, compared);
    EXPECT_GE(fn_agree, 0.9 * compared);
    EXPECT_GE(zeta_agree, 0.9 * compared);
}

TEST(mode_search, two_modes_nine_percent_apart_are_both_found_fitted_together_and_each_warned_of_the_other)
{
    // ζ 0.05: half-power bandwidths of 2 and 2.18 Hz, the modes 1.8 Hz apart. Of one sign the
    // magnitude dips a little between them; of opposite signs, or the second half the first,
    // it shows one broad hump, and the second mode is found in what one mode leaves.
    struct row {
        const char* what;
        std::complex<double> second;
        bool relative;  // 2 % noise in proportion to |H|, fitted with relative weights and robust errors
    };
    const row rows[] = {{"one sign", {1.0, 0.0}, false},
                        {"opposite signs", {-1.0, 0.0}, false},
                        {"the second half the first", {0.5, 0.0}, false},
                        {"opposite, relative noise", {-1.0, 0.0}, true}};
    std::printf("two modes 9 %% apart     function           both found  warned  fn within 3 se  zeta within 3 se\n");
    for (const row& r : rows) {
        const std::vector<true_mode> close = {{20.0, 0.05, {1.0, 0.0}}, {21.8, 0.05, r.second}};
        for (transfer_function function : {transfer_function::compliance, transfer_function::mobility, transfer_function::accelerance,
                                           transfer_function::dynamic_stiffness}) {
            if (r.relative && function == transfer_function::dynamic_stiffness) continue;
            int both = 0, warned = 0, fn_held = 0, zeta_held = 0;
            const int seeds = 20;
            for (int seed = 0; seed < seeds; ++seed) {
                synthetic data = measure(close, function, static_cast<unsigned>(77 + seed), r.relative ? 400.0 : 40.0);
                if (r.relative) {
                    std::mt19937_64 random(static_cast<unsigned>(77 + seed));
                    std::normal_distribution<double> noise(0.0, 0.02 / std::sqrt(2.0));
                    for (std::size_t i = 0; i < data.frequency.size(); ++i) {
                        const std::complex<double> noisy =
                            std::complex<double>(data.real[i], data.imag[i]) * (1.0 + std::complex<double>(noise(random), noise(random)));
                        data.real[i] = noisy.real();
                        data.imag[i] = noisy.imag();
                    }
                }
                const measured_values values{data.frequency, data.real, data.imag};
                const std::vector<mode_fit> modes = fit_modes(
                    values, {{function, std::nullopt, std::nullopt, true, r.relative ? fit_weighting::relative : fit_weighting::uniform,
                              r.relative ? fit_error_kind::robust : fit_error_kind::standard},
                             std::nullopt});
                if (modes.size() != 2 || !modes[0].fit.failure.empty() || !modes[1].fit.failure.empty()) continue;
                ++both;
                bool each_warned = true;
                for (std::size_t m = 0; m < 2; ++m) {
                    const fit_result& fit = modes[m].fit;
                    bool names_other = false;
                    for (const std::string& warning : fit.warnings)
                        names_other = names_other || warning.find("within 1.5 half-power bandwidths, at") != std::string::npos;
                    each_warned = each_warned && names_other;
                    fn_held += std::fabs(fit.natural_frequency.value - close[m].fn) <= 3.0 * fit.natural_frequency.standard_error;
                    zeta_held += std::fabs(fit.damping_ratio.value - close[m].zeta) <= 3.0 * fit.damping_ratio.standard_error;
                }
                warned += each_warned;
            }
            std::printf("%-25s %-18s %5d/%d    %5d   %5.3f           %5.3f\n", r.what, std::string(entry_of(function).name).c_str(),
                        both, seeds, warned, both ? fn_held / (2.0 * both) : 0.0, both ? zeta_held / (2.0 * both) : 0.0);
            EXPECT_EQ(both, seeds) << r.what << ", " << entry_of(function).name;
            EXPECT_EQ(warned, seeds) << r.what << ", " << entry_of(function).name;
            EXPECT_GE(fn_held, 0.9 * 2 * both) << r.what << ", " << entry_of(function).name;
            EXPECT_GE(zeta_held, 0.9 * 2 * both) << r.what << ", " << entry_of(function).name;
        }
    }
    // --modes N: no more than N modes, the hidden one among them only where N leaves room.
    const synthetic hump = measure({{20.0, 0.05, {1.0, 0.0}}, {21.8, 0.05, {-1.0, 0.0}}}, transfer_function::compliance, 77);
    const measured_values values{hump.frequency, hump.real, hump.imag};
    for (std::size_t most : {1u, 2u, 3u}) {
        const fit_request request{transfer_function::compliance, std::nullopt, std::nullopt, true, fit_weighting::uniform,
                                  fit_error_kind::standard};
        EXPECT_EQ(fit_modes(values, {request, most}).size(), std::min<std::size_t>(most, 2)) << most;
    }
}

TEST(mode_search, pure_noise_holds_no_mode_and_the_clearest_n_are_kept)
{
    synthetic noise = measure({{10.0, 0.02, {1e-12, 0.0}}}, transfer_function::compliance, 5, -60.0);
    const measured_values values{noise.frequency, noise.real, noise.imag};
    EXPECT_TRUE(find_mode_bands(values, transfer_function::compliance, std::nullopt, std::nullopt, std::nullopt).bands.empty());
    const synthetic data = measure(three_modes, transfer_function::mobility, 9);
    const measured_values three{data.frequency, data.real, data.imag};
    const mode_search two = find_mode_bands(three, transfer_function::mobility, 2, std::nullopt, std::nullopt);
    ASSERT_EQ(two.bands.size(), 2u);
    // The search's limits keep the third out.
    const mode_search below = find_mode_bands(three, transfer_function::mobility, std::nullopt, std::nullopt, 40.0);
    ASSERT_EQ(below.bands.size(), 2u);
    EXPECT_NEAR(below.bands[1].peak_hz, 25.0, 0.5);
    EXPECT_LE(below.bands[1].to_hz, 40.0);
}

}  // namespace

namespace {

TEST(mode_search, noise_in_proportion_to_the_response_is_told_as_such_and_makes_no_modes_of_its_own)
{
    // An averaged H1 estimate's noise: 2 % of |H| on both parts, over two modes of accelerance.
    const std::vector<true_mode> two = {{9.0, 0.02, {0.5, 0.0}}, {23.0, 0.015, {0.8, 0.0}}};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        synthetic data = measure(two, transfer_function::accelerance, seed, 400.0);  // noise added below
        std::mt19937_64 random(seed);
        std::normal_distribution<double> noise(0.0, 0.02 / std::sqrt(2.0));
        for (std::size_t i = 0; i < data.frequency.size(); ++i) {
            const std::complex<double> h(data.real[i], data.imag[i]);
            const std::complex<double> noisy = h * (1.0 + std::complex<double>(noise(random), noise(random)));
            data.real[i] = noisy.real();
            data.imag[i] = noisy.imag();
        }
        const measured_values values{data.frequency, data.real, data.imag};
        const mode_search search = find_mode_bands(values, transfer_function::accelerance, std::nullopt, std::nullopt, std::nullopt);
        ASSERT_EQ(search.bands.size(), 2u) << "seed " << seed;
        EXPECT_NEAR(search.bands[0].peak_hz, 9.0, 0.2);
        EXPECT_NEAR(search.bands[1].peak_hz, 23.0, 0.3);
        // Fitted with relative weights: the two modes, and no third sought in the noise.
        const std::vector<mode_fit> modes = fit_modes(
            values, {{transfer_function::accelerance, std::nullopt, std::nullopt, true, fit_weighting::relative, fit_error_kind::robust},
                     std::nullopt});
        ASSERT_EQ(modes.size(), 2u) << "seed " << seed;
        for (const mode_fit& mode : modes) EXPECT_EQ(mode.fit.failure, "") << "seed " << seed;
    }
}

}  // namespace
