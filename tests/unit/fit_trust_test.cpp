// A fit whose every usable answer can be trusted: any function from any band, the sign
// convention decided only where the data tells it, sharp resonances converged, data in any
// unit, and a verdict (refusal or warning) on every fit that should not be read as it stands.
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fitting/frf_fit.h"
#include "tests/support/synthetic_measurement.h"

namespace {

using namespace sdof_frf;
using namespace sdof_frf_test;

// fn = √(k/m)/(2π): √1000 ≈ 31.623 rad/s over 2π gives 5.0329 Hz.
constexpr double true_fn = 5.0329212104487, true_zeta = 0.05, true_k = 1000.0;  // 1 kg on 1000 N/m

// Noise-free response of the modes at each frequency, in grid order.
std::vector<std::complex<double>> exact_values(transfer_function function, const std::vector<synthetic_mode>& modes,
                                               const std::vector<double>& frequencies)
{
    std::vector<std::complex<double>> values;
    for (double f : frequencies) values.push_back(modes_response(function, modes, f));
    return values;
}

// Passes the grid and both parts unchanged to fit_frf, so each test varies only the data and the
// request.
fit_result fit_of(const std::vector<double>& frequencies, const noisy_values& values, fit_request request)
{
    return fit_frf({frequencies, values.real, values.imag}, request);
}

// True on the first warning that holds part as a substring; false for an empty list.
bool contains(const std::vector<std::string>& warnings, const std::string& part)
{
    for (const std::string& warning : warnings)
        if (warning.find(part) != std::string::npos) return true;
    return false;
}

// The noise of the tables: SNR in dB against |H| at fn (the peak, or the dip of an inverse
// function).
double sigma_for(transfer_function function, const std::vector<synthetic_mode>& modes, double snr_db)
{
    // The reference |H| is read at the first mode's fn: at 40 dB each part gets |H(fn)|·0.01/√2,
    // so for an inverse function the noise is set against the dip, the smallest response near fn.
    return std::abs(modes_response(function, modes, modes.front().natural_frequency)) * std::pow(10.0, -snr_db / 20.0) /
           std::sqrt(2.0);
}

// One band case: the function, the grid's from, to and step in Hz, and the SNR.
struct band_row {
    transfer_function function;
    double from, to, step, snr_db;
};

TEST(fit_trust, every_function_fits_from_near_0_hz_and_round_its_peak_at_every_noise)
{
    const std::vector<synthetic_mode> mode = {{true_fn, true_zeta, true_k}};
    std::vector<band_row> rows;
    // Nine rows per force function: three SNRs, each over a coarse band from 0.125 Hz, a fine one
    // from 0.02 Hz, and 3–7 Hz round fn.
    for (transfer_function function : all_transfer_functions) {
        if (!is_force_function(function)) continue;
        for (double snr : {30.0, 40.0, 60.0}) {
            rows.push_back({function, 0.125, 40.0, 0.125, snr});
            rows.push_back({function, 0.02, 40.0, 0.02, snr});
            rows.push_back({function, 3.0, 7.0, 0.02, snr});
        }
    }
    for (const band_row& row : rows) {
        const std::vector<double> frequencies = even_frequencies(row.from, row.to, row.step);
        const std::vector<std::complex<double>> exact = exact_values(row.function, mode, frequencies);
        for (unsigned seed = 1; seed <= 3; ++seed) {
            // A repeatable seed per copy and SNR: seed 2 at 40 dB gives 2·7919 + 40 = 15878.
            std::mt19937_64 random(seed * 7919u + static_cast<unsigned>(row.snr_db));
            const noisy_values noisy = with_noise(exact, sigma_for(row.function, mode, row.snr_db), 0.0, random);
            const fit_result fit = fit_of(frequencies, noisy, {row.function, {}, {}, false});
            const std::string what = std::string(entry_of(row.function).name) + " " + std::to_string(row.from) + "–" +
                                     std::to_string(row.to) + " Hz, " + std::to_string(row.snr_db) + " dB, seed " +
                                     std::to_string(seed);
            ASSERT_EQ(fit.failure, "") << what;
            // Data made in the code's own convention must never be reported as conjugate.
            EXPECT_FALSE(fit.conjugate_convention) << what;
            // Errors are judged against five of the fit's own standard errors, so the stated
            // uncertainty is tested along with the value.
            EXPECT_LE(std::fabs(fit.natural_frequency.value - true_fn), 5.0 * fit.natural_frequency.standard_error) << what;
            EXPECT_LE(std::fabs(fit.damping_ratio.value - true_zeta), 5.0 * fit.damping_ratio.standard_error) << what;
            // Stiffness is checked for every function except nd_compliance.
            if (row.function != transfer_function::nd_compliance) {
                EXPECT_LE(std::fabs(fit.stiffness.value - true_k), 5.0 * fit.stiffness.standard_error) << what;
            }
        }
    }
}

TEST(fit_trust, data_of_the_other_convention_is_fitted_as_its_conjugate_and_said_so_only_then)
{
    const std::vector<synthetic_mode> mode = {{true_fn, 0.03, true_k}};
    const std::vector<double> frequencies = even_frequencies(0.125, 20.0, 0.125);
    for (transfer_function function : {transfer_function::compliance, transfer_function::accelerance,
                                       transfer_function::mobility, transfer_function::apparent_mass}) {
        const std::vector<std::complex<double>> exact = exact_values(function, mode, frequencies);
        // The same seed is used for every function, so the draws match and only their scale by σ
        // differs.
        std::mt19937_64 random(5);
        noisy_values noisy = with_noise(exact, sigma_for(function, mode, 40.0), 0.0, random);
        const fit_result as_is = fit_of(frequencies, noisy, {function, {}, {}, false});
        // Negating every imaginary part conjugates the data, putting it in the other sign
        // convention.
        for (double& imag : noisy.imag) imag = -imag;
        const fit_result mirrored = fit_of(frequencies, noisy, {function, {}, {}, false});
        const std::string name(entry_of(function).name);
        ASSERT_EQ(as_is.failure, "") << name;
        ASSERT_EQ(mirrored.failure, "") << name;
        EXPECT_FALSE(as_is.conjugate_convention) << name;
        EXPECT_TRUE(mirrored.conjugate_convention) << name;
        // The conjugate must fit to the same fn within a relative 1e-9, not merely within its
        // error.
        EXPECT_NEAR(mirrored.natural_frequency.value, as_is.natural_frequency.value, 1e-9 * true_fn) << name;
        // The model is in the data's convention: its imaginary part has the data's sign.
        const std::size_t at_8_hz = 63;
        // Index 63 is 0.125 + 63·0.125 = 8 Hz; a positive product means the fitted model and the
        // mirrored data share the sign of their imaginary part there.
        EXPECT_GT(fitted_value(mirrored, frequencies[at_8_hz]).imag() * noisy.imag[at_8_hz], 0.0) << name;
    }
}

TEST(fit_trust, sharp_resonances_converge_to_the_last_digits)
{
    for (double zeta : {1e-5, 1e-4, 1e-3}) {
        const std::vector<synthetic_mode> mode = {{10.0L, zeta, true_k}};
        // A grid through fn, a few points across the half-power band.
        const double step = 2.0 * zeta * 10.0 / 4.0;
        // ζ 1e-4 gives steps of 5e-4 Hz, four per half-power bandwidth of 2e-3 Hz; the 401 points
        // span ±50 bandwidths, with 10 Hz exactly at i = 0.
        std::vector<double> frequencies;
        for (int i = -200; i <= 200; ++i) frequencies.push_back(10.0 + i * step);
        const std::vector<std::complex<double>> exact = exact_values(transfer_function::compliance, mode, frequencies);
        // The values are noise-free, so any error left is the fit's own convergence.
        noisy_values values;
        for (const std::complex<double>& value : exact) {
            values.real.push_back(value.real());
            values.imag.push_back(value.imag());
        }
        const fit_result fit = fit_of(frequencies, values, {transfer_function::compliance, {}, {}, false});
        ASSERT_EQ(fit.failure, "") << zeta;
        EXPECT_NEAR(fit.damping_ratio.value / zeta, 1.0, 1e-10) << zeta;
        EXPECT_NEAR(fit.stiffness.value / true_k, 1.0, 1e-10) << zeta;
        // fn is held tighter than ζ and k, to 1e-13 relative.
        EXPECT_NEAR(fit.natural_frequency.value / 10.0, 1.0, 1e-13) << zeta;
    }
}

TEST(fit_trust, a_measurement_in_any_unit_fits_as_it_does_at_1)
{
    const std::vector<synthetic_mode> mode = {{true_fn, true_zeta, true_k}};
    const std::vector<double> frequencies = even_frequencies(1.0, 12.0, 0.05);
    for (transfer_function function : {transfer_function::compliance, transfer_function::apparent_mass}) {
        const std::vector<std::complex<double>> exact = exact_values(function, mode, frequencies);
        std::mt19937_64 random(11);
        const noisy_values noisy = with_noise(exact, sigma_for(function, mode, 30.0), 0.0, random);
        const fit_result reference = fit_of(frequencies, noisy, {function, {}, {}, false});
        ASSERT_EQ(reference.failure, "");
        // Scale factors run from 1e-200 to 1e200, which puts the data's magnitude far from 1 and,
        // at the extremes, toward the ends of double's range.
        for (double factor : {1e-200, 1e-160, 1e-20, 3.0, 1e100, 1e200}) {
            noisy_values scaled = noisy;
            for (double& value : scaled.real) value *= factor;
            for (double& value : scaled.imag) value *= factor;
            const fit_result fit = fit_of(frequencies, scaled, {function, {}, {}, false});
            const std::string what = std::string(entry_of(function).name) + " × " + std::to_string(factor);
            ASSERT_EQ(fit.failure, "") << what;
            // Frequency, damping and the damping's standard error must not change with the unit.
            EXPECT_NEAR(fit.natural_frequency.value / reference.natural_frequency.value, 1.0, 1e-12) << what;
            EXPECT_NEAR(fit.damping_ratio.value / reference.damping_ratio.value, 1.0, 1e-11) << what;
            EXPECT_NEAR(fit.damping_ratio.standard_error / reference.damping_ratio.standard_error, 1.0, 1e-9) << what;
            // A scaled by the factor: k = ωn²/|A| by its inverse (A of an inverse function by the inverse).
            const double expected_k = is_inverse_function(function) ? reference.stiffness.value * factor
                                                                    : reference.stiffness.value / factor;
            // A factor of 3 on a non-inverse function gives a third of the reference k; on an
            // inverse function it gives three times.
            EXPECT_NEAR(fit.stiffness.value / expected_k, 1.0, 1e-11) << what;
        }
    }
}

// A case of data to refuse: its name for messages, the grid, the values, the declared function,
// and a substring that the failure must contain.
struct refusal_row {
    const char* what;
    std::vector<double> frequencies;
    noisy_values values;
    transfer_function function;
    const char* reason;  // a part of the failure
};

// Splits complex values into their separate parts without adding noise.
noisy_values values_of(const std::vector<std::complex<double>>& exact)
{
    noisy_values values;
    for (const std::complex<double>& value : exact) {
        values.real.push_back(value.real());
        values.imag.push_back(value.imag());
    }
    return values;
}

TEST(fit_trust, data_that_holds_no_usable_mode_is_refused_with_what_to_try)
{
    const std::vector<double> grid = even_frequencies(1.0, 20.0, 0.05);
    const std::vector<synthetic_mode> mode = {{true_fn, true_zeta, true_k}};
    std::mt19937_64 random(3);
    std::vector<refusal_row> rows;
    // A vector of grid.size() default-constructed values holds zero at every point.
    rows.push_back({"zeros", grid, values_of(std::vector<std::complex<double>>(grid.size())), transfer_function::compliance,
                    "every value in the band is 0"});
    // Noise of σ 1e-3 around zero, with no mode beneath it.
    rows.push_back({"white noise alone", grid, with_noise(std::vector<std::complex<double>>(grid.size()), 1e-3, 0.0, random),
                    transfer_function::compliance, "no resonance"});
    {
        // Magnitude and phase (degrees) read as real and imaginary parts.
        noisy_values polar;
        for (double f : grid) {
            const std::complex<double> h = modes_response(transfer_function::compliance, mode, f);
            polar.real.push_back(std::abs(h));
            // The phase in degrees, negated, stands in the imaginary column, and the magnitude in
            // the real one.
            polar.imag.push_back(-std::arg(h) * 180.0 / std::numbers::pi);
        }
        rows.push_back({"magnitude and phase as parts", grid, polar, transfer_function::compliance, "(--form)"});
    }
    {
        // Two modes of like size in one band.
        const std::vector<synthetic_mode> two = {{6.0L, 0.02L, 1000.0L}, {9.0L, 0.02L, 1000.0L, -1.0L}};
        // A band from 4 to 11 Hz holds both modes, at 6 and 9 Hz, with almost no noise (σ 1e-6).
        const std::vector<double> band = even_frequencies(4.0, 11.0, 0.02);
        rows.push_back({"two modes", band, with_noise(exact_values(transfer_function::compliance, two, band), 1e-6, 0.0, random),
                        transfer_function::compliance, "more than one mode"});
    }
    // Each refusal must both give its reason and name an option, found as a "--" in the text.
    for (const refusal_row& row : rows) {
        const fit_result fit = fit_of(row.frequencies, row.values, {row.function, {}, {}, false});
        EXPECT_NE(fit.failure.find(row.reason), std::string::npos) << row.what << ": " << fit.failure;
        EXPECT_NE(fit.failure.find("--"), std::string::npos) << row.what << ": names no option to try: " << fit.failure;
    }
}

TEST(fit_trust, pure_noise_is_never_a_mode)
{
    const std::vector<double> grid = even_frequencies(1.0, 20.0, 0.05);
    int usable = 0;
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937_64 random(seed);
        const noisy_values noise = with_noise(std::vector<std::complex<double>>(grid.size()), 1.0, 0.0, random);
        // failure.empty() converts to 1 for a usable fit, so usable counts the seeds that passed
        // as a mode; all 200 must fail.
        usable += fit_of(grid, noise, {transfer_function::compliance, {}, {}, false}).failure.empty();
    }
    EXPECT_EQ(usable, 0);
}

TEST(fit_trust, a_mode_just_below_the_band_is_fitted_not_refused)
{
    const std::vector<synthetic_mode> mode = {{true_fn, 0.01, true_k}};
    // The grid starts 0.007 Hz above fn, inside the upper half of the half-power band
    // (2·0.01·5.033 ≈ 0.1 Hz wide), so no point reaches the peak.
    const std::vector<double> grid = even_frequencies(true_fn + 0.007, true_fn + 2.0, 0.01);
    const fit_result fit = fit_of(grid, values_of(exact_values(transfer_function::compliance, mode, grid)),
                                  {transfer_function::compliance, {}, {}, false});
    ASSERT_EQ(fit.failure, "");
    // fn comes back to 1e-9 relative even though it lies off the grid.
    EXPECT_NEAR(fit.natural_frequency.value / true_fn, 1.0, 1e-9);
    EXPECT_TRUE(contains(fit.warnings, "outside the band"));
}

TEST(fit_trust, warnings_name_what_should_be_read_with_care)
{
    const std::vector<synthetic_mode> mode = {{true_fn, true_zeta, true_k}};
    const std::vector<double> grid = even_frequencies(2.0, 9.0, 0.05);
    std::mt19937_64 random(17);
    // Mobility declared as compliance: the modal constant turns by 90°.
    const fit_result wrong_function =
        fit_of(grid, with_noise(exact_values(transfer_function::mobility, mode, grid), 1e-6, 0.0, random),
               {transfer_function::compliance, {}, {}, false});
    // A wrongly declared function may be refused, or fitted with a warning naming --function; the
    // check fails only if neither happens.
    EXPECT_TRUE(!wrong_function.failure.empty() || contains(wrong_function.warnings, "--function"))
        << wrong_function.failure;
    // A grid too coarse for the damping.
    const std::vector<synthetic_mode> sharp = {{true_fn, 0.001L, true_k}};
    // Steps of 0.0137 Hz against a half-power bandwidth of 2·0.001·5.033 ≈ 0.010 Hz leave fewer
    // than one point across the band.
    const std::vector<double> coarse = even_frequencies(4.0, 6.0, 0.0137);
    const fit_result coarse_fit =
        fit_of(coarse, with_noise(exact_values(transfer_function::compliance, sharp, coarse), 1e-7, 0.0, random),
               {transfer_function::compliance, {}, {}, false});
    ASSERT_EQ(coarse_fit.failure, "");
    EXPECT_TRUE(contains(coarse_fit.warnings, "damping not resolved by the grid"));
    // A clean fit has none.
    const fit_result clean =
        fit_of(grid, with_noise(exact_values(transfer_function::compliance, mode, grid), 1e-6, 0.0, random),
               {transfer_function::compliance, {}, {}, false});
    ASSERT_EQ(clean.failure, "");
    // The message's front() is evaluated only when the check fails, that is, only when a warning
    // exists.
    EXPECT_TRUE(clean.warnings.empty()) << clean.warnings.front();
}

TEST(fit_trust, a_second_mode_outside_the_band_is_flagged_and_clean_data_seldom)
{
    const std::vector<double> grid = even_frequencies(3.0, 7.0, 0.02);
    const std::vector<synthetic_mode> one = {{true_fn, true_zeta, true_k}};
    // The second mode, at 2.5·fn ≈ 12.6 Hz, lies outside the 3–7 Hz grid, which holds only its
    // tail.
    const std::vector<synthetic_mode> two = {{true_fn, true_zeta, true_k}, {2.5L * true_fn, 0.02L, true_k}};
    // One σ, set from the single mode at 40 dB, serves both data sets, so only the second mode
    // differs between them.
    const double sigma = sigma_for(transfer_function::compliance, one, 40.0);
    int flagged_two = 0, flagged_one = 0;
    for (unsigned seed = 0; seed < 100; ++seed) {
        std::mt19937_64 random(1000 + seed);
        const fit_result with_second =
            fit_of(grid, with_noise(exact_values(transfer_function::compliance, two, grid), sigma, 0.0, random),
                   {transfer_function::compliance, {}, {}, false});
        // These values are drawn from the same stream after the first set, so their noise differs
        // from the two-mode copy's.
        const fit_result alone =
            fit_of(grid, with_noise(exact_values(transfer_function::compliance, one, grid), sigma, 0.0, random),
                   {transfer_function::compliance, {}, {}, false});
        flagged_two += contains(with_second.warnings, "--residuals");
        flagged_one += contains(alone.warnings, "--residuals");
    }
    // At least 95 of the 100 two-mode copies must be flagged, and at most 5 of the 100 single-mode
    // ones.
    EXPECT_GE(flagged_two, 95);
    EXPECT_LE(flagged_one, 5);
}

}  // namespace
