#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "plot/thinning.h"

namespace {

using namespace sdof_frf;

TEST(thinning, a_long_run_keeps_its_ends_peaks_and_gaps)
{
    const std::size_t count = 1000000;
    std::vector<double> smooth(count), gappy(count);
    for (std::size_t i = 0; i < count; ++i) {
        smooth[i] = std::sin(static_cast<double>(i) * 1e-5);
        gappy[i] = static_cast<double>(i);
    }
    smooth[123457] = 50.0;   // a one-point peak
    smooth[765433] = -50.0;  // and a one-point trough
    gappy[654321] = NAN;     // a one-point gap
    std::vector<std::size_t> kept = lines_to_draw({&smooth, &gappy}, count, 2000);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
    for (std::size_t line : {std::size_t{0}, std::size_t{123457}, std::size_t{765433}, std::size_t{654321}, count - 1})
        EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), line)) << line;
    EXPECT_LE(kept.size(), 2000u * 7 + 1);

    std::vector<double> short_run(100, 1.0);
    EXPECT_EQ(lines_to_draw({&short_run}, 100, 2000).size(), 100u);
}

}  // namespace
