// The renderer against a reference that is slow but plainly right: the exact decimal
// expansion of the double from big-integer arithmetic, then the digit and text rules applied
// to strings, one character at a time.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/exact_decimal_reference.h"
#include "text/decimal_digits.h"
#include "text/number_text.h"
#include "text/number_text_limits.h"

namespace {

using namespace sdof_frf;
using namespace sdof_frf_test;

std::size_t sample_size(std::size_t usual)
{
    // SDOF_DIFFERENTIAL_COUNT=5000000 runs the long comparison before a release.
    const char* requested = std::getenv("SDOF_DIFFERENTIAL_COUNT");
    return requested ? std::strtoull(requested, nullptr, 10) : usual;
}

struct comparison {
    std::size_t compared = 0;
    std::size_t mismatches = 0;
    std::size_t eighteenth_4_or_5 = 0;  // how often each hard case came up
    std::size_t nines_8_to_17 = 0;

    void check(double x)
    {
        if (!std::isfinite(x) || x == 0.0) return;
        ++compared;
        reference_digits expected = reference_decimal_digits(x);
        eighteenth_4_or_5 += expected.eighteenth == '4' || expected.eighteenth == '5';
        nines_8_to_17 += expected.nines_8_to_17;
        decimal_digits actual = decimal_digits_of(x);
        char text[number_text_capacity];
        std::string e_text(text, e_style_text(x, 6, text));
        std::string g_text(text, g_style_text(x, 4, text));
        bool same = std::string(actual.digits, actual.length) == expected.digits &&
                    actual.point_position == expected.point_position && actual.is_negative == expected.negative &&
                    e_text == reference_e_style(expected) && g_text == reference_g_style(expected);
        if (!same && ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << x << ": digits " << std::string(actual.digits, actual.length) << " p "
                          << actual.point_position << " e " << e_text << " g " << g_text << "; reference "
                          << expected.digits << " p " << expected.point_position << " e "
                          << reference_e_style(expected) << " g " << reference_g_style(expected);
        }
    }
};

TEST(renderer_against_reference, random_bit_patterns_over_the_whole_range)
{
    std::mt19937_64 random(20261211);
    comparison c;
    std::size_t count = sample_size(60000);
    for (std::size_t i = 0; i < count; ++i) c.check(std::bit_cast<double>(random()));
    EXPECT_EQ(c.mismatches, 0u) << "of " << c.compared;
    EXPECT_GT(c.eighteenth_4_or_5, c.compared / 10);  // about one in five
}

TEST(renderer_against_reference, subnormals_and_the_smallest_normals)
{
    std::mt19937_64 random(7);
    comparison c;
    std::size_t count = sample_size(60000) / 10;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t fraction = random() >> (12 + random() % 52);
        c.check(std::bit_cast<double>(fraction | (random() & 0x8000000000000000u)));
        c.check(std::bit_cast<double>((fraction & 0xfffffffffffffu) | 0x0010000000000000u));
    }
    EXPECT_EQ(c.mismatches, 0u) << "of " << c.compared;
}

TEST(renderer_against_reference, around_every_power_of_ten)
{
    comparison c;
    for (int k = -323; k <= 308; ++k) {
        std::string text = "1e" + std::to_string(k);
        double power = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), power);
        double below = power, above = power;
        for (int step = 0; step < 4; ++step) {
            c.check(below);
            c.check(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, INFINITY);
        }
    }
    EXPECT_EQ(c.mismatches, 0u) << "of " << c.compared;
}

TEST(renderer_against_reference, carries_through_runs_of_nines_and_halves)
{
    // Seven leading digits, then nines up to the 17th and a last digit from 0 to 9, so that the
    // e-style and 17-digit roundings carry; and values ending in an exact decimal half.
    std::mt19937_64 random(11);
    comparison c;
    std::size_t count = sample_size(60000) / 10;
    for (std::size_t i = 0; i < count; ++i) {
        int exponent = static_cast<int>(random() % 600) - 300;
        std::string text = std::to_string(1000000 + random() % 9000000) + std::string(9 + random() % 2, '9') +
                           std::to_string(random() % 10) + "e" + std::to_string(exponent);
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        // The nearest double rarely keeps all those nines; one of its close neighbours often does.
        for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0);
        for (int neighbour = 0; neighbour < 7; ++neighbour, value = std::nextafter(value, INFINITY)) c.check(value);
        c.check(std::ldexp(static_cast<double>(random() % 100000000) + 0.5, static_cast<int>(random() % 8)));
    }
    EXPECT_EQ(c.mismatches, 0u) << "of " << c.compared;
    EXPECT_GT(c.nines_8_to_17, count / 10);  // several hundred carries through ten nines
}

TEST(renderer_against_reference, the_exact_path_agrees_with_the_fast_path)
{
    std::mt19937_64 random(3);
    std::size_t count = sample_size(60000) / 4;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = std::fabs(std::bit_cast<double>(random()));
        if (!std::isfinite(x) || x == 0.0) continue;
        int exponent;
        double fraction = std::frexp(x, &exponent);
        std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        int binary_exponent = exponent - 53;
        int scale = 18 - (floor_log10_pow2(exponent - 1) + 1);
        if (leading_decimal_digits(mantissa, binary_exponent, scale) !=
            exact_leading_decimal_digits(mantissa, binary_exponent, scale))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace
