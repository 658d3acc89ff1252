/*
 * Counts the points of the stop-rule grid and turns a count of zero into an error message that
 * names its cause. count_grid_points bisects for the first index whose frequency passes eight
 * times the natural frequency. check_frequency_grid calls it and, when it gives 0, tests the
 * inputs in a fixed order to pick one cause, writing the numbers in one of two styles through
 * shown. stop_rule_grid wraps that count in a step grid from 0 Hz.
 */
#include "response/frequency_grid.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "text/number_text.h"
#include "text/number_text_limits.h"

namespace sdof_frf {

std::int64_t count_grid_points(double natural_frequency, double frequency_step, double from)
{
    const double frequency_limit = natural_frequency * 8.0;
    const frequency_grid grid{grid_kind::step, from, frequency_step, 0, 0, {}};
    // The limit is tested on frequency_at, so the count is taken on the same rounded frequencies
    // the sweep later visits.
    auto passes_limit = [&](std::int64_t index) { return frequency_at(grid, index) > frequency_limit; };
    const std::int64_t last_index = largest_grid_point_count - 1;
    // When `from` is already above the limit, the grid is that single point.
    if (passes_limit(0)) return 1;
    if (passes_limit(1)) return 2;
    // Rounding keeps index × step monotonic from index 1 on, so the extreme index decides.
    if (!passes_limit(last_index)) return 0;
    // Invariant: index `below` stays at or under the limit and index `above` passes it; the loop
    // ends once they are neighbours, leaving `above` as the first index that passes.
    std::int64_t below = 1, above = last_index;  // the first passing index lies in (below, above]
    while (above - below > 1) {
        std::int64_t middle = below + (above - below) / 2;
        (passes_limit(middle) ? above : below) = middle;
    }
    // The sweep keeps the first point above the limit, so the count is its index plus one: with fn
    // = 1 Hz and step 1 Hz, the limit is 8 Hz, 9 Hz is index 9, and there are 10 points.
    return above + 1;
}

std::int64_t last_index_within(double x)
{
    // The comparisons are negated so that a NaN x, for which every comparison is false, also gives
    // -1.
    if (!(x >= 0.0) || !(x < static_cast<double>(largest_grid_point_count))) return -1;
    const double nearest = std::nearbyint(x);
    // The tolerance grows with x, so large quotients that rounding leaves just short still snap to
    // their whole number: 2.9999999999 gives 3, and 2.5 gives 2.
    const double index = std::fabs(x - nearest) <= 1e-9 * std::fmax(1.0, x) ? nearest : std::floor(x);
    return static_cast<std::int64_t>(index);
}

namespace {

// A fixed buffer and its filled length, so a message number needs no allocation.
struct value_text {
    char text[number_text_capacity];
    std::size_t length;
    std::string_view view() const { return {text, length}; }
};

value_text shown(double value, message_numbers numbers)
{
    value_text result;
    if (numbers == message_numbers::sdof_frf) {
        result.length = g_style_text(value, 6, result.text);
    } else if (std::isnan(value)) {
        result.length = 3;
        std::memcpy(result.text, "nan", 3);  // whatever its sign
    } else {
        result.length = static_cast<std::size_t>(
            std::to_chars(result.text, result.text + sizeof result.text, value, std::chars_format::general, 6).ptr -
            result.text);
    }
    return result;
}

}  // namespace

std::int64_t check_frequency_grid(const system_parameters& model, const error_channel& errors, message_numbers numbers,
                                  double from)
{
    const double natural_frequency = model.natural_frequency;
    const double step = model.frequency_step;
    // Only a zero count goes on to look for a reason.
    if (std::int64_t points = count_grid_points(natural_frequency, step, from)) return points;

    const std::string_view prefix = "no result file was written: ";
    value_text step_text = shown(step, numbers), frequency_text = shown(natural_frequency, numbers);
    // The order decides which cause is named when several hold: a NaN step, then a NaN or infinite
    // natural frequency, then an overflowing limit, then a step of zero or less, and last a finite
    // positive step that is too small.
    if (std::isnan(step))
        report_error(errors, {prefix, "the frequency step is not a number (", step_text.view(), ")"});
    else if (std::isnan(natural_frequency))
        report_error(errors, {prefix, "the natural frequency is not a number (", frequency_text.view(), ")"});
    else if (std::isinf(natural_frequency))
        report_error(errors, {prefix, "the natural frequency is infinite (", frequency_text.view(), " Hz)"});
    else if (std::isinf(natural_frequency * 8.0))
        report_error(errors, {prefix, "eight times the natural frequency (", frequency_text.view(),
                              " Hz) is beyond the largest number"});
    else if (!(step > 0.0))
        report_error(errors, {prefix, "the frequency step (", step_text.view(),
                              " Hz) is not greater than zero, so the grid never passes eight times the natural "
                              "frequency (",
                              frequency_text.view(), " Hz)"});
    else
        report_error(errors, {prefix, "the frequency step (", step_text.view(),
                              " Hz) is too small for the natural frequency (", frequency_text.view(),
                              " Hz): the grid would need more than 2147483647 points"});
    // The message has already gone out; 0 tells the caller that there is no grid.
    return 0;
}

frequency_grid stop_rule_grid(const system_parameters& model, const error_channel& errors, message_numbers numbers)
{
    // With a point_count of 0 a sweep over this grid visits no points.
    return {grid_kind::step, 0.0, model.frequency_step, 0, check_frequency_grid(model, errors, numbers), {}};
}

}  // namespace sdof_frf
