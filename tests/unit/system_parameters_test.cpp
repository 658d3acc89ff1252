/*
 * Pins the bits of pi and two_pi, and checks that square rounds correctly and handles signed zero,
 * infinity, overflow, underflow and NaN.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "units/circle_constants.h"
#include "model/system_parameters.h"

namespace {

using namespace sdof_frf;

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

const double infinity = std::numeric_limits<double>::infinity();

TEST(circle_constants, pi_is_the_arctangent_of_zero_over_minus_one_and_two_pi_its_double)
{
    volatile double zero = +0.0, minus_one = -1.0;  // computed at run time, by the library
    EXPECT_EQ(bits(pi), bits(std::atan2(zero, minus_one)));
    // 0x400921fb54442d18 is the IEEE double nearest pi. two_pi differs from it only in the
    // exponent, because doubling is exact.
    EXPECT_EQ(bits(pi), 0x400921fb54442d18u);
    EXPECT_EQ(bits(two_pi), 0x401921fb54442d18u);
}

TEST(square, correctly_rounded_where_the_library_power_function_is_not)
{
    // pow(x, 2.0) gives …a6p+44 here; the correctly rounded square ends in …a7.
    volatile double x = 4348818.647626807;
    EXPECT_EQ(square(x), 0x1.133585f127aa7p+44);
    EXPECT_EQ(bits(square(-0.0)), bits(0.0));
    EXPECT_EQ(square(-infinity), infinity);
    EXPECT_EQ(square(1e200), infinity);
    // 1e-200 squared is 1e-400, which lies below the smallest subnormal and so rounds to +0.
    EXPECT_EQ(bits(square(1e-200)), bits(0.0));
    EXPECT_TRUE(std::isnan(square(std::bit_cast<double>(std::uint64_t{0xfff8000000000000u}))));
}

}  // namespace
