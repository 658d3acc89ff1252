/*
 * Streams a million points through curve_thinning with 2000 buckets and checks which lines it
 * keeps. The kept lines must be sorted and unique and must include the first and last lines, a
 * one-point peak, a trough and a NaN gap, and their count must lie within bounds. A run shorter
 * than the bucket count is kept whole.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "plot/curve_thinning.h"

namespace {

using namespace sdof_frf;

// The lines kept of two columns streamed through the thinning.
std::vector<std::size_t> kept_lines(const std::vector<double>& first, const std::vector<double>& second,
                                    std::size_t buckets)
{
    curve_thinning thinning = start_curve_thinning(first.size(), buckets, false);
    for (std::size_t line = 0; line < first.size(); ++line)
        add_drawn_point(thinning, {line, {first[line], second[line]}});
    // Called once, after the last point has been added and before kept is read.
    finish_curve_thinning(thinning);
    std::vector<std::size_t> lines;
    for (const drawn_point& point : thinning.kept) lines.push_back(point.line);
    return lines;
}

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
    std::vector<std::size_t> kept = kept_lines(smooth, gappy, 2000);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
    for (std::size_t line : {std::size_t{0}, std::size_t{123457}, std::size_t{765433}, std::size_t{654321}, count - 1})
        EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), line)) << line;
    // At most seven points a bucket plus one, here 14001.
    EXPECT_LE(kept.size(), 2000u * 7 + 1);
    EXPECT_GE(kept.size(), 2000u * 2);  // at least each run's first point and one extreme

    std::vector<double> short_run(100, 1.0);
    // 100 points against 2000 buckets: every line is kept.
    EXPECT_EQ(kept_lines(short_run, short_run, 2000).size(), 100u);
}

}  // namespace
