#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "response/frequency_grid.h"
#include "tests/support/nan_and_infinity.h"

namespace {

using namespace sdof_frf;

using namespace sdof_frf_test;
const double nan = quiet_nan;

struct grid_row {
    double natural_frequency;
    double step;
    std::int64_t points;  // 0: the grid never ends within 2^31 - 1 points
};

TEST(frequency_grid, points_of_the_stop_rule)
{
    const grid_row rows[] = {
        {10.0, 1.0, 82},
        {10.0, 0.3, 268},
        {0.25, 0.1, 22},  // index 20 gives exactly 2.0, equal to the limit, so 21 is the last
        {1.0, 8.0, 3},
        {1.0, 10.0, 2},
        {0.0, 1.0, 2},
        {-1.0, 1.0, 1},
        {-1.0, -1.0, 1},
        {-infinity, 1.0, 1},
        {10.0, infinity, 2},  // 0 × ∞ is NaN, which does not end the sweep; ∞ does
        {std::sqrt(1000.0) / 6.283185307179586, 1.0, 42},
        // grids without end
        {10.0, 0.0, 0},
        {0.0, 0.0, 0},
        {10.0, -1.0, 0},
        {10.0, -infinity, 0},
        {-1.0, -infinity, 0},  // 0 × -∞ is NaN, then -∞ never passes -8
        {10.0, nan, 0},
        {nan, 1.0, 0},
        {infinity, 1.0, 0},
        {1e308, 1e300, 0},  // eight times overflows
        // more than 2^31 - 1 points
        {1e6, 1e-6, 0},
        {268435455.625, 1.0, 2147483647},  // limit 2147483645: the last index allowed passes it
        {268435455.75, 1.0, 0},            // limit 2147483646: one index too many
    };
    for (const grid_row& row : rows)
        EXPECT_EQ(count_grid_points(row.natural_frequency, row.step), row.points)
            << row.natural_frequency << " Hz, step " << row.step;
}

}  // namespace
