// The characteristic points against the textbook formulas by the tests' own arithmetic: each
// peak (or dip) found by a golden-section search in extended precision and checked to be one,
// each half-power frequency the root of |H|² = |H_peak|²/2 found by bisection, |T| = 1 at √2 fn
// exactly, for viscous damping from 0 to 2.5 and loss factors from 0 to 1.5.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "response/characteristic_points.h"
#include "tests/support/golden_section.h"
#include "tests/support/textbook_responses.h"

namespace {

using namespace sdof_frf;
using sdof_frf_test::golden_maximum;
using sdof_frf_test::textbook_response;

constexpr double fn = 7.5, k = 2500.0;

system_parameters system_of(bool structural, double damping)
{
    system_parameters model{};
    model.unit_system = units::metric;
    model.natural_frequency = fn;
    model.stiffness = k;
    model.mass = k / std::pow(6.283185307179586 * fn, 2);
    model.hysteretic = structural;
    model.damping_ratio = structural ? 0.0 : damping;
    model.loss_factor = structural ? damping : 0.0;
    return model;
}

long double textbook_magnitude(transfer_function function, long double f, bool structural, double damping)
{
    return std::abs(textbook_response(function, f, k, fn, {structural, damping}));
}

// The root of `value` between `low` and `high`, where it changes sign, by bisection.
template <typename Value>
long double bisected(Value value, long double low, long double high)
{
    const bool rising = value(low) < 0.0L;
    for (int step = 0; step < 200; ++step) {
        const long double middle = (low + high) / 2.0L;
        ((value(middle) < 0.0L) == rising ? low : high) = middle;
    }
    return (low + high) / 2.0L;
}

struct damping_case {
    bool structural;
    double value;
};

TEST(characteristic_points, peaks_half_power_points_and_unity_are_the_formulas_roots)
{
    const damping_case cases[] = {{false, 0.0},  {false, 0.001}, {false, 0.05}, {false, 0.2},  {false, 0.38},
                                  {false, 0.39}, {false, 0.6},   {false, 0.7},  {false, 0.72}, {false, 1.0},
                                  {false, 2.5},  {true, 0.0},    {true, 0.01},  {true, 0.3},   {true, 0.99},
                                  {true, 1.01},  {true, 1.5}};
    function_set every{};
    for (transfer_function function : all_transfer_functions) every.has[index_of(function)] = true;
    const std::vector<double> isolation_at = {3.0, 10.0, 50.0};
    for (const damping_case& c : cases) {
        const system_parameters model = system_of(c.structural, c.value);
        const characteristic_points points = characteristic_points_of(model, every, isolation_at);
        ASSERT_EQ(points.functions.size(), transfer_function_count);
        for (const function_points& each : points.functions) {
            const std::string what = std::string(entry_of(each.function).name) + (c.structural ? " η " : " ζ ") +
                                     std::to_string(c.value);
            // The peak of |H|, or of 1/|H| for a function that dips.
            auto measure = [&](long double f) {
                const long double magnitude = textbook_magnitude(each.function, f, c.structural, c.value);
                return each.is_minimum ? 1.0L / magnitude : magnitude;
            };
            const long double found = golden_maximum(measure, 1e-3L * fn, 20.0L * fn);
            if (!each.peak) {
                // None: the search runs to an end of the range (or the peak is infinite).
                const bool at_an_end = found < 2e-3L * fn || found > 19.0L * fn;
                EXPECT_TRUE(at_an_end || c.value == 0.0) << what << ": a peak at " << static_cast<double>(found);
                continue;
            }
            const double peak_hz = each.peak->frequency_hz;
            // A golden section finds a flat peak to about the square root of the precision.
            EXPECT_NEAR(peak_hz / static_cast<double>(found), 1.0, 1e-7) << what;
            const long double here = textbook_magnitude(each.function, peak_hz, c.structural, c.value);
            EXPECT_NEAR(each.peak->value / static_cast<double>(here), 1.0, 1e-12) << what;
            for (double beside : {peak_hz * (1.0 - 1e-6), peak_hz * (1.0 + 1e-6)})
                EXPECT_GE(measure(peak_hz), measure(beside)) << what;
            if (!each.half_power) continue;
            const long double level = here * here / 2.0L;
            auto above = [&](long double f) {
                const long double magnitude = textbook_magnitude(each.function, f, c.structural, c.value);
                return magnitude * magnitude - level;
            };
            const long double high = bisected(above, peak_hz, 100.0L * fn);
            EXPECT_NEAR(each.half_power->high_hz / static_cast<double>(high), 1.0, 1e-12) << what;
            if (above(1e-9L * fn) > 0.0L) {
                EXPECT_FALSE(each.half_power->low_hz.has_value()) << what;
            } else {
                ASSERT_TRUE(each.half_power->low_hz.has_value()) << what;
                const long double low = bisected(above, 1e-9L * fn, peak_hz);
                EXPECT_NEAR(*each.half_power->low_hz / static_cast<double>(low), 1.0, 1e-12) << what;
                EXPECT_NEAR(*each.half_power->q, peak_hz / (each.half_power->high_hz - *each.half_power->low_hz), 1e-12 * *each.half_power->q)
                    << what;
            }
        }
        // |T| = 1 at √2 fn, viscous or structural, and the isolation at each frequency asked.
        ASSERT_TRUE(points.unity_hz.has_value());
        EXPECT_EQ(*points.unity_hz, fn * std::sqrt(2.0));
        EXPECT_NEAR(static_cast<double>(textbook_magnitude(transfer_function::transmissibility, *points.unity_hz,
                                                           c.structural, c.value)),
                    1.0, 1e-12);
        ASSERT_EQ(points.isolation.size(), isolation_at.size());
        for (const isolation_point& at : points.isolation) {
            const double t = static_cast<double>(
                textbook_magnitude(transfer_function::transmissibility, at.frequency_hz, c.structural, c.value));
            EXPECT_NEAR(at.magnitude / t, 1.0, 1e-12);
            EXPECT_NEAR(at.isolation_percent, 100.0 * (1.0 - t), 1e-10);
            EXPECT_NEAR(at.isolation_db, -20.0 * std::log10(t), 1e-10);
        }
    }
}

}  // namespace
