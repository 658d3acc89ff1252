#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "model/system_parameters.h"
#include "stream/error_report.h"
#include "units/units.h"

namespace sdof_frf {

// The most points a sweep may have: its index runs from 0 to 2^31 - 2.
inline constexpr std::int64_t largest_grid_point_count = 2147483647;

// The frequencies a sweep visits, each computed from its index, never by a running sum, so
// that rounding does not build up along the grid.
enum class grid_kind {
    step,               // from + index × step
    points_per_decade,  // from × 10^(index / points per decade)
    frequencies,        // a list of the user's
};

struct frequency_grid {
    grid_kind kind = grid_kind::step;
    double from = 0.0;
    double step = 0.0;
    int points_per_decade = 0;
    std::int64_t point_count = 0;
    std::span<const double> frequencies;  // the list, held by the caller
    // The unit of from, step and the list: each point is formed in it, then turned into hertz,
    // so that a grid of 10 rpm steps holds 10, 20, 30 rpm exactly.
    frequency_unit unit = frequency_unit::hz;
};

// The frequency of the point with this index in the grid's unit. A step grid from 0 is
// index × step, rounded once: sdof_frf's grid, whose bytes do not change; from elsewhere,
// from + index × step.
inline double frequency_in_unit_at(const frequency_grid& grid, std::int64_t index);

// The same in hertz.
inline double frequency_at(const frequency_grid& grid, std::int64_t index)
{
    const double value = frequency_in_unit_at(grid, index);
    return grid.unit == frequency_unit::hz ? value : in_hertz(value, grid.unit);
}

// How many points the stop rule gives (the sweep ends after the first frequency from + i·step
// above eight times the natural frequency), or 0 when it would never end within
// largest_grid_point_count.
std::int64_t count_grid_points(double natural_frequency, double frequency_step, double from = 0.0);

// The index of the last point of a grid that runs up to x steps: the nearest whole number to x
// when x lies within 1e-9·max(1, x) of it (so that 10 Hz in steps of 0.1 from 0 ends at 10),
// else the floor of x; -1 when x is not finite or beyond largest_grid_point_count.
std::int64_t last_index_within(double x);

// How a message shows a number: as sdof_frf's summary does ("%g" with 6 digits, three-digit
// exponents, 1.#INF), or as C and the other commands do (1e-05, inf, nan).
enum class message_numbers { sdof_frf, plain };

// The number of grid points of the model's sweep from `from` by the stop rule; 0 after a
// message on `errors` that says which value makes the grid endless or too large.
std::int64_t check_frequency_grid(const system_parameters& model, const error_channel& errors,
                                  message_numbers numbers = message_numbers::sdof_frf, double from = 0.0);

// sdof_frf's grid: from 0 Hz in the model's steps to the first point above eight times the
// natural frequency; point_count 0 after a message when there is none.
frequency_grid stop_rule_grid(const system_parameters& model, const error_channel& errors,
                              message_numbers numbers = message_numbers::sdof_frf);

inline double frequency_in_unit_at(const frequency_grid& grid, std::int64_t index)
{
    const double position = static_cast<double>(index);
    switch (grid.kind) {
    case grid_kind::step: return grid.from == 0.0 ? position * grid.step : grid.from + position * grid.step;
    case grid_kind::points_per_decade:
        return grid.from * std::pow(10.0, position / static_cast<double>(grid.points_per_decade));
    case grid_kind::frequencies: return grid.frequencies[static_cast<std::size_t>(index)];
    }
    return 0.0;
}

}  // namespace sdof_frf
