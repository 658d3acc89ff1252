/*
 * Evaluates each transfer_function at grid points through form_sweep_point, form_point_terms and
 * evaluate_transfer_function. It checks the results bit by bit at zero frequency and at undamped
 * resonance, and the phases at damped resonance. Over random models it checks that each pair of
 * inverse functions multiplies to one, and that compliance is the non-dimensional compliance
 * divided by the stiffness.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "response/frequency_sweep.h"
#include "response/ordered_arithmetic.h"
#include "response/transfer_function.h"
#include "tests/support/nan_and_infinity.h"

namespace {

using namespace sdof_frf;

using namespace sdof_frf_test;

std::uint64_t bits(double value) { return bits_of(value); }

// One function's expected real part, imaginary part, magnitude and phase, all compared as bit
// patterns.
struct value_row {
    transfer_function function;
    double real, imag, magnitude, phase;
};

// The frequency is index times frequency_step; for example, index 20 with a step of 0.5 gives
// exactly 10.0.
transfer_value evaluate_at(transfer_function function, std::int32_t index, const system_parameters& model)
{
    const double frequency = static_cast<double>(index) * model.frequency_step;  // the grid's point
    return evaluate_transfer_function(function, form_point_terms(form_sweep_point(frequency, model), square(0.0), model));
}

// The bits are compared rather than the values, because 0.0 == -0.0 and NaN != NaN would hide the
// signed zeros and default_nan patterns the tables pin down.
void expect_bits(const value_row& row, const transfer_value& value)
{
    EXPECT_EQ(bits(value.real), bits(row.real)) << entry_of(row.function).name << " real " << value.real;
    EXPECT_EQ(bits(value.imag), bits(row.imag)) << entry_of(row.function).name << " imag " << value.imag;
    EXPECT_EQ(bits(value.magnitude), bits(row.magnitude)) << entry_of(row.function).name << " magnitude " << value.magnitude;
    EXPECT_EQ(bits(value.phase), bits(row.phase)) << entry_of(row.function).name << " phase " << value.phase;
}

system_parameters model_of(double stiffness, double natural_frequency, double damping_ratio, double step)
{
    system_parameters model{};
    model.stiffness = stiffness;
    model.natural_frequency = natural_frequency;
    model.damping_ratio = damping_ratio;
    model.frequency_step = step;
    return model;
}

TEST(transfer_function, values_at_zero_frequency)
{
    // A natural frequency of sqrt(1000)/(2π) makes 2π times it, squared, equal to the stiffness of
    // 1000.
    const system_parameters model = model_of(1000.0, std::sqrt(1000.0) / 6.283185307179586, 0.05, 1.0);
    const double compliance_real = evaluate_at(transfer_function::compliance, 0, model).real;
    const double stiffness_real = evaluate_at(transfer_function::dynamic_stiffness, 0, model).real;
    // The static values are checked with a tolerance, then reused as exact expectations in the
    // rows. The rows therefore pin signs and phases, not the rounding of 1/1000.
    EXPECT_DOUBLE_EQ(compliance_real, 1.0 / 1000.0);
    EXPECT_DOUBLE_EQ(stiffness_real, 1000.0);
    // At zero frequency, mobility and accelerance are zeros, while mechanical impedance and
    // apparent mass give default_nan in all four values.
    const value_row rows[] = {
        {transfer_function::nd_compliance, 1.0, -0.0, 1.0, 0.0},
        {transfer_function::compliance, compliance_real, -0.0, compliance_real, 0.0},
        {transfer_function::dynamic_stiffness, stiffness_real, 0.0, stiffness_real, -0.0},
        {transfer_function::mobility, 0.0, 0.0, 0.0, -0.0},
        {transfer_function::mechanical_impedance, default_nan, default_nan, default_nan, default_nan},
        {transfer_function::accelerance, -0.0, 0.0, 0.0, -180.0},
        {transfer_function::apparent_mass, default_nan, default_nan, default_nan, default_nan},
    };
    for (const value_row& row : rows) expect_bits(row, evaluate_at(row.function, 0, model));
}

TEST(transfer_function, exact_resonance_without_damping)
{
    // 10 Hz with a step of 0.5 Hz: index 20 lands exactly on the natural frequency.
    const system_parameters model = model_of(1000.0, 10.0, 0.0, 0.5);
    // With no damping, exactly at the natural frequency, four functions give default_nan. Dynamic
    // stiffness, impedance and apparent mass give zeros with the signs and phases listed.
    const value_row rows[] = {
        {transfer_function::nd_compliance, default_nan, default_nan, default_nan, default_nan},
        {transfer_function::compliance, default_nan, default_nan, default_nan, default_nan},
        {transfer_function::dynamic_stiffness, 0.0, 0.0, 0.0, -0.0},
        {transfer_function::mobility, default_nan, default_nan, default_nan, default_nan},
        {transfer_function::mechanical_impedance, 0.0, -0.0, 0.0, 0.0},
        {transfer_function::accelerance, default_nan, default_nan, default_nan, default_nan},
        {transfer_function::apparent_mass, -0.0, -0.0, 0.0, 180.0},
    };
    for (const value_row& row : rows) expect_bits(row, evaluate_at(row.function, 20, model));
}

TEST(transfer_function, exact_resonance_with_damping)
{
    const double damping_ratio = 0.05;
    const system_parameters model = model_of(1000.0, 10.0, damping_ratio, 0.5);
    transfer_value nd = evaluate_at(transfer_function::nd_compliance, 20, model);
    EXPECT_EQ(bits(nd.real), bits(0.0));
    // With ζ = 0.05 the imaginary part is -1/(2ζ) = -10, the magnitude is 10, and the real part is
    // +0.
    EXPECT_DOUBLE_EQ(nd.imag, -1.0 / (2.0 * damping_ratio));
    EXPECT_DOUBLE_EQ(nd.magnitude, 1.0 / (2.0 * damping_ratio));
    EXPECT_EQ(nd.phase, 90.0);
    struct phase_row {
        transfer_function function;
        double phase;
    } rows[] = {
        {transfer_function::compliance, 90.0},
        {transfer_function::dynamic_stiffness, -90.0},
        {transfer_function::mobility, -0.0},
        {transfer_function::mechanical_impedance, 0.0},
        {transfer_function::accelerance, -90.0},
        {transfer_function::apparent_mass, 90.0},
    };
    for (const phase_row& row : rows)
        EXPECT_EQ(bits(evaluate_at(row.function, 20, model).phase), bits(row.phase)) << entry_of(row.function).name;
}

TEST(transfer_function, inverse_functions_are_reciprocal_and_compliance_scales_the_non_dimensional_one)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> fraction(0.05, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        const double stiffness = 10.0 + 1e5 * fraction(random);
        // Stiffness is drawn from 5010 to 100010, the natural frequency from 1 to 20 and the
        // damping ratio from 0.025 to 0.5. The fixed seed makes every run draw the same 200
        // models.
        const system_parameters model = model_of(stiffness, 20.0 * fraction(random), 0.5 * fraction(random), 0.37);
        // Indices 1 to 400 avoid zero frequency, where two of the inverses give default_nan.
        const std::int32_t index = 1 + trial % 400;
        const struct {
            transfer_function forward, inverse;
        } pairs[] = {
            {transfer_function::compliance, transfer_function::dynamic_stiffness},
            {transfer_function::mobility, transfer_function::mechanical_impedance},
            {transfer_function::accelerance, transfer_function::apparent_mass},
        };
        for (const auto& pair : pairs) {
            transfer_value forward = evaluate_at(pair.forward, index, model);
            transfer_value inverse = evaluate_at(pair.inverse, index, model);
            // Magnitudes multiply to 1 within 1e-13, and phases are opposite within 1e-10.
            EXPECT_NEAR(forward.magnitude * inverse.magnitude, 1.0, 1e-13);
            EXPECT_NEAR(forward.phase, -inverse.phase, 1e-10);
        }
        transfer_value nd = evaluate_at(transfer_function::nd_compliance, index, model);
        transfer_value compliance = evaluate_at(transfer_function::compliance, index, model);
        // Checked as a ratio, so the tolerance is relative to the magnitudes.
        EXPECT_NEAR(compliance.magnitude * stiffness / nd.magnitude, 1.0, 1e-12);
        EXPECT_NEAR(compliance.phase, nd.phase, 1e-9);
    }
}

}  // namespace
