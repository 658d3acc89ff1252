/*
 * Keeps the run bookkeeping behind add_drawn_point. start_curve_thinning decides whether thinning
 * applies at all; start_next_run closes the run that has ended and opens one at the incoming
 * point; keep_last_line and finish_curve_thinning close the final run. Each closed run appends its
 * chosen points to `kept`, sorted by line with repeated lines removed.
 */
#include "plot/curve_thinning.h"

#include <algorithm>
#include <cmath>

namespace sdof_frf {

namespace {

void close_run(curve_thinning& thinning)
{
    if (!thinning.run_open) return;
    // Only the points appended for this run, from `start` on, are sorted; the earlier runs already
    // lie below in rising order.
    std::size_t start = thinning.kept.size();
    thinning.kept.push_back(thinning.first);
    for (int column = 0; column < drawn_column_count; ++column) {
        if (thinning.has_value[column]) {
            thinning.kept.push_back(thinning.smallest[column]);
            thinning.kept.push_back(thinning.largest[column]);
        }
        if (thinning.has_gap[column]) thinning.kept.push_back(thinning.first_gap[column]);
    }
    auto by_line = [](const drawn_point& a, const drawn_point& b) { return a.line < b.line; };
    auto same_line = [](const drawn_point& a, const drawn_point& b) { return a.line == b.line; };
    std::sort(thinning.kept.begin() + start, thinning.kept.end(), by_line);
    // One point can be the first, a smallest and a largest at once; unique keeps each line a
    // single time.
    thinning.kept.erase(std::unique(thinning.kept.begin() + start, thinning.kept.end(), same_line), thinning.kept.end());
    thinning.run_open = false;
}

// The first line after run `bucket`.
std::size_t end_of_run(const curve_thinning& thinning, std::size_t bucket)
{
    // Linear example: 10000 lines in 2000 runs, so run 0 ends at 10000 × 1 / 2000 = 5.
    if (!thinning.geometric) return thinning.line_count * (bucket + 1) / thinning.bucket_count;
    double exponent = static_cast<double>(bucket + 1) / static_cast<double>(thinning.bucket_count);
    // Geometric example: 10000 lines, 2000 runs: run 0 ends at ceil(10000^(1/2000)) = ceil(1.0046)
    // = 2, and the last run ends at 10000.
    return static_cast<std::size_t>(std::ceil(std::pow(static_cast<double>(thinning.line_count), exponent)));
}

// The loop at its end advances `bucket` past every run ending at or before point.line, skipping
// empty runs such as the many early geometric runs that share one end.
void open_run(curve_thinning& thinning, const drawn_point& point)
{
    thinning.run_open = true;
    thinning.first = point;
    thinning.has_value.fill(false);
    thinning.has_gap.fill(false);
    while (point.line >= thinning.bucket_end) thinning.bucket_end = end_of_run(thinning, ++thinning.bucket);
}

}  // namespace

curve_thinning start_curve_thinning(std::size_t line_count, std::size_t buckets, bool geometric)
{
    curve_thinning thinning;
    thinning.line_count = line_count;
    thinning.geometric = geometric;
    // With at most 4 × buckets lines, bucket_count stays 0 and every point is kept: with 2000
    // runs, 8000 lines are kept whole and 8001 are thinned.
    if (line_count > 4 * buckets) {
        thinning.bucket_count = buckets;
        thinning.bucket_end = end_of_run(thinning, 0);
    }
    return thinning;
}

void start_next_run(curve_thinning& thinning, const drawn_point& point)
{
    close_run(thinning);
    open_run(thinning, point);
}

void keep_last_line(curve_thinning& thinning, const drawn_point& point)
{
    close_run(thinning);
    // The last point is appended only when the closed run has not already kept that line.
    if (thinning.kept.back().line != point.line) thinning.kept.push_back(point);
}

void finish_curve_thinning(curve_thinning& thinning) { close_run(thinning); }

}  // namespace sdof_frf
