#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sdof_frf {

// The two coordinates of a panel's curve (frequency and magnitude, frequency and phase, real
// and imaginary part); a value that its axis cannot show is NaN, a gap.
inline constexpr int drawn_column_count = 2;

struct drawn_point {
    std::size_t line;
    std::array<double, drawn_column_count> column;
};

// The points worth drawing of a long run, chosen as the points stream past. A panel is a few
// hundred pixels wide, so beyond `buckets` × 4 lines the lines are split into `buckets` runs
// of consecutive lines, and each run keeps its first point and, for every column, the points
// of its smallest and of its largest value and its first value that is not finite: peaks and
// gaps stay, the rest is thinned out. The last line is always kept. On a logarithmic frequency
// axis the runs grow geometrically (run b ends at line count^((b + 1) / buckets)), so that each
// decade of the axis gets its share of them.
struct curve_thinning {
    std::size_t line_count = 0;
    std::size_t bucket_count = 0;  // 0: every point is kept
    bool geometric = false;
    std::size_t bucket = 0;
    std::size_t bucket_end = 0;    // the first line of the next run
    bool run_open = false;
    drawn_point first{};
    std::array<drawn_point, drawn_column_count> smallest{}, largest{}, first_gap{};
    std::array<bool, drawn_column_count> has_value{}, has_gap{};
    std::vector<drawn_point> kept;  // in rising line order
};

inline constexpr std::size_t plot_buckets = 2000;

curve_thinning start_curve_thinning(std::size_t line_count, std::size_t buckets, bool geometric);

// What add_drawn_point does seldom: close the run that has ended and open the next at `point`;
// keep the last line.
void start_next_run(curve_thinning& thinning, const drawn_point& point);
void keep_last_line(curve_thinning& thinning, const drawn_point& point);

// Points must come in rising line order, each line once, lines 0 to line_count - 1. Inline:
// every point of every panel passes here.
inline void add_drawn_point(curve_thinning& thinning, const drawn_point& point)
{
    if (thinning.bucket_count == 0) {
        thinning.kept.push_back(point);
        return;
    }
    if (!thinning.run_open || point.line >= thinning.bucket_end) [[unlikely]]
        start_next_run(thinning, point);
    for (int column = 0; column < drawn_column_count; ++column) {
        const double value = point.column[column];
        if (!std::isfinite(value)) {
            if (!thinning.has_gap[column]) thinning.first_gap[column] = point;
            thinning.has_gap[column] = true;
            continue;
        }
        if (!thinning.has_value[column] || value < thinning.smallest[column].column[column])
            thinning.smallest[column] = point;
        if (!thinning.has_value[column] || value > thinning.largest[column].column[column])
            thinning.largest[column] = point;
        thinning.has_value[column] = true;
    }
    if (point.line + 1 == thinning.line_count) [[unlikely]]
        keep_last_line(thinning, point);
}

// Closes the last run; `kept` then holds every point to draw.
void finish_curve_thinning(curve_thinning& thinning);

}  // namespace sdof_frf
