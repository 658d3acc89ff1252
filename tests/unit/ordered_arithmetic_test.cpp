/*
 * Checks the NaN order of the arithmetic wrappers and of angle_of. When both operands are NaN, the
 * left operand's NaN is passed on, or for angle_of the NaN of x. A signalling NaN comes out with
 * its quiet bit set and its payload kept. Ordinary values give the usual results, and the sign of
 * zero survives.
 */
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "response/ordered_arithmetic.h"
#include "tests/support/nan_and_infinity.h"

namespace {

using namespace sdof_frf;

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

using namespace sdof_frf_test;

TEST(ordered_arithmetic, of_two_nans_the_left_one_is_passed_on_quieted)
{
    const double positive_nan = std::bit_cast<double>(std::uint64_t{0x7ff8000000000000u});
    const double signalling = std::bit_cast<double>(std::uint64_t{0x7ff0000000000001u});
    // Volatile stops constant folding, so the real run-time operation decides which NaN survives.
    volatile double left = positive_nan, right = default_nan;  // keep the compiler from folding
    EXPECT_EQ(bits(plus(left, right)), bits(positive_nan));
    EXPECT_EQ(bits(plus(right, left)), bits(default_nan));
    EXPECT_EQ(bits(times(right, left)), bits(default_nan));
    EXPECT_EQ(bits(minus(left, right)), bits(positive_nan));
    EXPECT_EQ(bits(over(signalling, right)), std::uint64_t{0x7ff8000000000001u});
    EXPECT_EQ(bits(times(2.0, right)), bits(default_nan));
    volatile double zero = 0.0;
    // Zero over zero at run time is expected to give the default NaN itself.
    EXPECT_EQ(bits(over(zero, zero)), bits(default_nan));
    EXPECT_EQ(plus(1.0, 2.0), 3.0);
}

TEST(ordered_arithmetic, the_angle_passes_on_the_nan_of_x_before_that_of_y)
{
    const double positive_nan = std::bit_cast<double>(std::uint64_t{0x7ff8000000000001u});
    const double signalling = std::bit_cast<double>(std::uint64_t{0x7ff0000000000003u});
    // The argument order is (y, x), so the first call passes on x's NaN even though y is also a
    // NaN.
    volatile double y = positive_nan, x = default_nan;
    EXPECT_EQ(bits(angle_of(y, x)), bits(default_nan));
    EXPECT_EQ(bits(angle_of(x, y)), bits(positive_nan));
    EXPECT_EQ(bits(angle_of(y, 1.0)), bits(positive_nan));
    EXPECT_EQ(bits(angle_of(1.0, signalling)), std::uint64_t{0x7ff8000000000003u});
    EXPECT_EQ(angle_of(1.0, -1.0), std::atan2(1.0, -1.0));
    // The sign of the zero y is kept: -0 against -1 gives -pi, not +pi.
    EXPECT_EQ(bits(angle_of(-0.0, -1.0)), bits(-3.141592653589793));
}

}  // namespace
