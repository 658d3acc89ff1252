// The responses to a stated excitation against the equations of motion solved by the tests' own
// complex arithmetic in extended precision — m·ẍ + K*·(x − y) = F with K* = k + icω (or
// k(1 + iη)) — not against the program's table of factors; and the largest amplitude over a
// band against a golden-section search of the same equations.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "response/excitation_response.h"
#include "response/frequency_sweep.h"
#include "tests/support/golden_section.h"

namespace {

using namespace sdof_frf;
using complex = std::complex<long double>;

// Extended precision, to match the reference arithmetic in physical_responses.
constexpr long double two_pi = 6.283185307179586476925286766559L;

// English mass is entered in lbm and divided by 386. Stiffness follows from m(2πfn)² in double: 50
// kg at 8 Hz gives k ≈ 50·50.27² ≈ 126,330 N/m. Damping goes into the loss factor when the model
// is structural, otherwise into the ratio.
system_parameters system_of(units system, double mass_entered, double fn, bool structural, double damping)
{
    system_parameters model{};
    model.unit_system = system;
    model.mass = system == units::english ? mass_entered / 386.0 : mass_entered;
    model.natural_frequency = fn;
    model.stiffness = model.mass * std::pow(6.283185307179586 * fn, 2);
    model.hysteretic = structural;
    model.damping_ratio = structural ? 0.0 : damping;
    model.loss_factor = structural ? damping : 0.0;
    return model;
}

// Each response's complex amplitude per unit of the excitation as given, from the equations of
// motion; accelerations in g where asked (g = 9.80665 m/s² = 9.80665/0.0254 in/s²).
std::vector<complex> physical_responses(const system_parameters& model, const excitation& stated, long double f)
{
    const long double m = model.mass, k = model.stiffness, omega = two_pi * f;
    // Viscous coefficient c = 2ζ√(km), used only when the model is not hysteretic.
    const long double c = 2.0L * model.damping_ratio * std::sqrt(k * m);
    const complex stiffness = model.hysteretic ? complex(k, k * model.loss_factor) : complex(k, c * omega);
    const complex dynamic = stiffness - m * omega * omega;
    // For English units, g in in/s² is 9.80665/0.0254 ≈ 386.09.
    const long double g = model.unit_system == units::metric ? 9.80665L : 9.80665L / 0.0254L;
    const long double a_unit = stated.acceleration_in_g ? g : 1.0L;
    const long double amplitude = stated.amplitude;
    switch (stated.kind) {
    case excitation_kind::force:
    case excitation_kind::unbalance: {
        // Unbalance gives a force of amplitude·ω², with English mass divided by 386 like the model
        // mass.
        const long double mass_factor = model.unit_system == units::english ? 1.0L / 386.0L : 1.0L;
        const long double force =
            stated.kind == excitation_kind::force ? amplitude : amplitude * mass_factor * omega * omega;
        const complex x = force / dynamic;
        // Displacement, velocity, acceleration (in g where asked) and the force K*·x through the
        // mount. The test pairs expected[i] with responses[i], so this order must match the order
        // of form_responses.
        return {x, complex(0.0L, omega) * x, -omega * omega * x / a_unit, stiffness * x};
    }
    case excitation_kind::base_acceleration: {
        // In the mount's deflection z = x − y: (K* − mω²)·z = −m·ÿ, and ẍ = ÿ − ω²z.
        const long double a = amplitude * a_unit;
        const complex z = -m * a / dynamic;
        // Absolute displacement y + z with y = −a/ω², absolute acceleration, relative displacement
        // z, and the mount force K*·z.
        return {-a / (omega * omega) + z, (a - omega * omega * z) / a_unit, z, stiffness * z};
    }
    case excitation_kind::base_displacement: {
        const complex y = amplitude;
        const complex x = stiffness * y / dynamic;
        // Absolute displacement, absolute acceleration, relative displacement x − y, and the mount
        // force.
        return {x, -omega * omega * x / a_unit, x - y, stiffness * (x - y)};
    }
    }
    // Reached only for a kind outside the switch, and returns no responses.
    return {};
}

// The phase as the files count it: the negative of the argument, in degrees.
long double lag_degrees(complex value) { return -std::arg(value) * 180.0L / 3.14159265358979323846264338327950288L; }

// The difference of two angles, folded into (−180, 180].
long double angle_apart(long double a, long double b)
{
    // fmod keeps the sign of a − b, so d lies in (−360, 360) before the folding. For a = 179 and b
    // = −179, d = 358, which folds to −2, and 2 is returned.
    long double d = std::fmod(a - b, 360.0L);
    if (d > 180.0L) d -= 360.0L;
    if (d <= -180.0L) d += 360.0L;
    return std::fabs(d);
}

// One stated excitation in one unit system, with structural or viscous damping.
struct response_case {
    units system;
    excitation stated;
    bool structural;
    double damping;
};

// Every excitation kind appears in both unit systems, with g units and without, under viscous and
// structural damping from 0 to 1.5.
const std::vector<response_case> cases = {
    {units::metric, {excitation_kind::force, 100.0, false}, false, 0.05},
    {units::english, {excitation_kind::force, 22.5, true}, false, 0.3},
    {units::metric, {excitation_kind::unbalance, 0.002, false}, false, 0.1},
    {units::english, {excitation_kind::unbalance, 0.5, false}, true, 0.2},
    {units::metric, {excitation_kind::base_acceleration, 0.5, true}, false, 0.02},
    {units::english, {excitation_kind::base_acceleration, 120.0, false}, true, 0.6},
    {units::metric, {excitation_kind::base_displacement, 0.001, false}, false, 1.5},
    {units::english, {excitation_kind::base_displacement, 0.04, true}, false, 0.0},
};

TEST(excitation_response, each_response_is_the_equation_of_motion_solved_at_every_point)
{
    // Points lie just around fn = 8 Hz (7.9, 8.0, 8.1) and far from it (0.1 and 2500 Hz).
    const std::vector<double> frequencies = {0.1, 3.0, 7.9, 8.0, 8.1, 11.3, 40.0, 2500.0};
    for (const response_case& each : cases) {
        const system_parameters model = system_of(each.system, 50.0, 8.0, each.structural, each.damping);
        frequency_grid grid;
        grid.kind = grid_kind::frequencies;
        grid.frequencies = frequencies;
        grid.point_count = static_cast<std::int64_t>(frequencies.size());
        std::size_t index = 0;
        // The callback returns true at each point, and index tracks which frequency it is at. The
        // count checked after the sweep confirms that every point was visited.
        sweep_grid(model, grid, functions_for(each.stated.kind), [&](const sweep_point& point, const point_values& values) {
            response_values responses{};
            form_responses(each.stated, model, point, values, responses);
            const std::vector<complex> expected = physical_responses(model, each.stated, frequencies[index]);
            // Undamped at resonance the functions themselves are 0/0, as the result files write them.
            const bool at_undamped_resonance = each.damping == 0.0 && frequencies[index] == model.natural_frequency;
            for (std::size_t i = 0; i < responses.size(); ++i) {
                const std::string where = std::string(entry_of(each.stated.kind).name) + " " +
                                          std::string(entry_of(response_terms_of(each.stated.kind)[i].quantity).name) +
                                          " at " + std::to_string(frequencies[index]) + " Hz";
                const long double magnitude = std::abs(expected[i]);
                if (at_undamped_resonance) {
                    EXPECT_TRUE(std::isnan(responses[i].amplitude) || std::isinf(responses[i].amplitude)) << where;
                    continue;
                }
                // The amplitude is held to a relative 1e-12, and the real and imaginary parts to
                // 1e-12 of the magnitude, so a near-zero component is not judged on its own scale.
                EXPECT_NEAR(responses[i].amplitude / magnitude, 1.0, 1e-12) << where;
                EXPECT_NEAR(responses[i].real, static_cast<double>(expected[i].real()), 1e-12 * magnitude) << where;
                EXPECT_NEAR(responses[i].imag, static_cast<double>(expected[i].imag()), 1e-12 * magnitude) << where;
                // The phase must match the lag to within 1e-9 degrees modulo 360 and lie in (−180,
                // 180].
                EXPECT_LT(angle_apart(responses[i].phase, lag_degrees(expected[i])), 1e-9) << where;
                EXPECT_GT(responses[i].phase, -180.0) << where;
                EXPECT_LE(responses[i].phase, 180.0) << where;
            }
            ++index;
            return true;
        });
        EXPECT_EQ(index, frequencies.size());
    }
}

// The frequency of the largest value of `value` over [low, high]: the best of a dense sampling,
// refined by golden sections in its neighbourhood.
template <typename Value>
long double searched_maximum(Value value, long double low, long double high)
{
    // With 20000 samples, a 0–40 Hz band is sampled every 0.002 Hz. The golden search then covers
    // one step either side of the best sample, clamped to the band.
    const int samples = 20000;
    long double best = low;
    for (int i = 0; i <= samples; ++i) {
        const long double f = low + (high - low) * i / samples;
        if (value(f) > value(best)) best = f;
    }
    return sdof_frf_test::golden_maximum(value, std::max(low, best - (high - low) / samples),
                                         std::min(high, best + (high - low) / samples));
}

TEST(excitation_response, the_largest_amplitude_over_a_band_is_the_maximum_of_the_equations_of_motion)
{
    struct band {
        double from, to;
    };
    // Bands running from zero across the 8 Hz resonance, one wide band, one entirely above fn and
    // one entirely below it.
    const std::vector<band> bands = {{0.0, 40.0}, {2.0, 80.0}, {9.0, 12.0}, {0.5, 6.0}};
    int compared = 0;
    for (const response_case& each : cases) {
        for (double damping : {0.01, 0.1, 0.5, 0.9, 2.5}) {
            // The damping value is used as the loss factor, so structural models skip 2.5.
            if (each.structural && damping > 1.5) continue;
            const system_parameters model = system_of(each.system, 50.0, 8.0, each.structural, damping);
            for (const band& in : bands) {
                const std::vector<largest_response> found = largest_responses(each.stated, model, in.from, in.to);
                // Each excitation kind reports four responses.
                ASSERT_EQ(found.size(), 4u);
                for (std::size_t i = 0; i < found.size(); ++i) {
                    const auto amplitude = [&](long double f) {
                        return std::abs(physical_responses(model, each.stated, f)[i]);
                    };
                    const std::string where = std::string(entry_of(found[i].quantity).name) + " of " +
                                              std::string(entry_of(each.stated.kind).name) + ", damping " +
                                              std::to_string(damping) + ", " + std::to_string(in.from) + " to " +
                                              std::to_string(in.to) + " Hz";
                    // The absolute displacement under base acceleration holds −a/ω², which grows
                    // without bound as f approaches 0, so a band starting at 0 Hz has no largest
                    // value and reports 0 Hz.
                    const bool grows_at_zero = each.stated.kind == excitation_kind::base_acceleration &&
                                               found[i].quantity == response_quantity::absolute_displacement;
                    if (grows_at_zero && in.from == 0.0) {
                        EXPECT_FALSE(found[i].largest) << where;
                        EXPECT_EQ(found[i].largest_hz, 0.0) << where;
                        continue;
                    }
                    ASSERT_TRUE(found[i].largest) << where;
                    const long double searched = searched_maximum(amplitude, in.from, in.to);
                    EXPECT_NEAR(*found[i].largest / amplitude(searched), 1.0, 1e-10) << where;
                    // The reported frequency must reproduce the reported amplitude to 1e-12.
                    EXPECT_NEAR(amplitude(found[i].largest_hz) / *found[i].largest, 1.0, 1e-12) << where;
                    // Where the maximum is a sharp interior peak its frequency is pinned down too.
                    if (searched > in.from * 1.001 && searched < in.to * 0.999 && damping <= 0.1) {
                        EXPECT_NEAR(found[i].largest_hz / searched, 1.0, 1e-6) << where;
                    }
                    ++compared;
                }
            }
        }
    }
    // Guards against skips that would leave too few comparisons.
    EXPECT_GT(compared, 500);
}

TEST(excitation_response, an_undamped_system_has_no_largest_response_across_its_resonance)
{
    const system_parameters model = system_of(units::metric, 50.0, 8.0, false, 0.0);
    // At zero damping the force response is unbounded at 8 Hz, so no largest value is given and
    // largest_hz marks the resonance.
    for (const largest_response& each : largest_responses({excitation_kind::force, 1.0, false}, model, 1.0, 20.0)) {
        EXPECT_FALSE(each.largest) << entry_of(each.quantity).name;
        EXPECT_EQ(each.largest_hz, 8.0);
    }
    // Below it, the amplitudes are bounded and the largest stands at the band's top.
    for (const largest_response& each : largest_responses({excitation_kind::force, 1.0, false}, model, 1.0, 6.0)) {
        ASSERT_TRUE(each.largest) << entry_of(each.quantity).name;
        EXPECT_EQ(each.largest_hz, 6.0);
    }
}

}  // namespace
