#include "run_command/run_grid.h"

#include <charconv>
#include <cmath>
#include <string>

#include "formats/frequency_list.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

std::string shown(double value) { return text_with_digits(value, 6); }

// A grid whose points rise as doubles, or none after a message: a step finer than a double's
// spacing where the grid reaches would give one frequency many times. The points are computed
// from their index with rounding that never falls as the index rises, so only neighbours that
// are equal can break it, and only where the step is within a few units of the last place of
// the largest point: there each point is looked at.
frequency_grid rising_grid(frequency_grid grid, const error_channel& errors)
{
    if (grid.kind != grid_kind::step || grid.point_count < 2) return grid;
    const double largest = std::fmax(std::fabs(frequency_in_unit_at(grid, 0)),
                                     std::fabs(frequency_in_unit_at(grid, grid.point_count - 1)));
    const double unit_in_last_place = std::nextafter(largest, INFINITY) - largest;
    if (grid.step > 8.0 * unit_in_last_place) return grid;
    for (std::int64_t index = 1; index < grid.point_count; ++index) {
        const double before = frequency_in_unit_at(grid, index - 1), here = frequency_in_unit_at(grid, index);
        if (!(here > before)) {
            report_error(errors, {"no result file was written: the step of ", shortest_text(grid.step),
                                  " ", symbol_of(grid.unit), " is finer than a double can tell apart at ", shortest_text(here), " ",
                                  symbol_of(grid.unit), " (points ",
                                  std::to_string(index), " and ", std::to_string(index + 1),
                                  " are the same number): choose a coarser step or a band nearer 0 Hz"});
            grid.point_count = 0;
            return grid;
        }
    }
    return grid;
}

}  // namespace

frequency_grid make_run_grid(const run_options& options, const system_parameters& model, std::vector<double>& list,
                             const error_channel& errors)
{
    frequency_grid grid;
    grid.unit = options.frequency_in;
    if (!options.frequencies.empty()) {
        grid.kind = grid_kind::frequencies;
        if (!read_frequency_list(options.frequencies, list, errors)) return grid;
        grid.frequencies = list;
        grid.point_count = static_cast<std::int64_t>(list.size());
        return grid;
    }
    grid.from = options.from.value_or(0.0);
    double steps = 0.0;  // from the first point to the last
    if (options.points_per_decade) {
        grid.kind = grid_kind::points_per_decade;
        grid.points_per_decade = *options.points_per_decade;
        // In logarithms where the ratio of the ends is beyond a double (1e-200 to 1e200).
        const double ratio = *options.to / grid.from;
        const double decades = std::isfinite(ratio) && ratio > 0.0 ? std::log10(ratio)
                                                                    : std::log10(*options.to) - std::log10(grid.from);
        steps = static_cast<double>(grid.points_per_decade) * decades;
    } else {
        grid.kind = grid_kind::step;
        grid.step = *options.frequency_step;
        if (!options.to) {
            // The stop rule in the grid's unit: its first step beyond eight times fn.
            system_parameters in_unit = model;
            in_unit.natural_frequency = from_hertz(model.natural_frequency, grid.unit);
            grid.point_count = check_frequency_grid(in_unit, errors, message_numbers::plain, grid.from);
            return rising_grid(grid, errors);
        }
        steps = (*options.to - grid.from) / grid.step;
    }
    const std::int64_t last_index = last_index_within(steps);
    if (last_index < 0) {
        report_error(errors, {"no result file was written: the grid from ", shown(grid.from), " ", symbol_of(grid.unit),
                              " to ", shown(*options.to), " ", symbol_of(grid.unit),
                              " would need more than 2147483647 points"});
        return grid;
    }
    grid.point_count = last_index + 1;
    return rising_grid(grid, errors);
}

double first_frequency(const frequency_grid& grid) { return frequency_at(grid, 0); }

double last_frequency(const frequency_grid& grid) { return frequency_at(grid, grid.point_count - 1); }

}  // namespace sdof_frf
