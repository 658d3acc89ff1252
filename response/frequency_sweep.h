#pragma once

#include <array>
#include <cstdint>

#include "model/system_parameters.h"
#include "response/sweep_point.h"
#include "response/transfer_function.h"
#include "results/function_catalogue.h"
#include "results/output_file_table.h"
#include "stream/text_stream.h"

namespace sdof_frf {

// The point of the grid with this index; its frequency is index × step, never a running sum,
// so rounding does not build up along the grid.
sweep_point form_sweep_point(std::int32_t point_index, const system_parameters& model);

// Walks the grid from 0 Hz through `point_count` points (check_frequency_grid's count, which
// ends after the first frequency above eight times the natural frequency) and hands each point
// with its seven values to `sink(point, values)`, point after point: nothing is held back. The
// sweep ends early when the sink returns false: nothing is left that wants its points.
template <typename Sink>
void sweep_grid(const system_parameters& model, std::int64_t point_count, Sink&& sink)
{
    const double zero_square = square(0.0);
    point_values values;
    for (std::int32_t point_index = 0; point_index < point_count; ++point_index) {
        const sweep_point point = form_sweep_point(point_index, model);
        const point_terms terms = form_point_terms(point, zero_square, model);
        for (transfer_function function : all_transfer_functions)
            values[index_of(function)] = evaluate_transfer_function(function, terms);
        if (!sink(point, values)) break;
    }
}

// The sweep of sdof_frf: at every point one line to each of the fourteen result files, in
// slot order.
void run_frequency_sweep(const system_parameters& model, std::int64_t point_count, output_file_table& files);

}  // namespace sdof_frf
