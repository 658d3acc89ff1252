#include "run_command/run_grid.h"

#include <charconv>
#include <cmath>
#include <string>

#include "formats/frequency_list.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

std::string shown(double value) { return text_with_digits(value, 6); }

}  // namespace

frequency_grid make_run_grid(const run_options& options, const system_parameters& model, std::vector<double>& list,
                             const error_channel& errors)
{
    frequency_grid grid;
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
        steps = static_cast<double>(grid.points_per_decade) * std::log10(*options.to / grid.from);
    } else {
        grid.kind = grid_kind::step;
        grid.step = *options.frequency_step;
        if (!options.to) {
            grid.point_count = check_frequency_grid(model, errors, message_numbers::plain, grid.from);
            return grid;
        }
        steps = (*options.to - grid.from) / grid.step;
    }
    const std::int64_t last_index = last_index_within(steps);
    if (last_index < 0) {
        report_error(errors, {"no result file was written: the grid from ", shown(grid.from), " Hz to ",
                              shown(*options.to), " Hz would need more than 2147483647 points"});
        return grid;
    }
    grid.point_count = last_index + 1;
    return grid;
}

double first_frequency(const frequency_grid& grid) { return frequency_at(grid, 0); }

double last_frequency(const frequency_grid& grid) { return frequency_at(grid, grid.point_count - 1); }

}  // namespace sdof_frf
