#pragma once

#include <cstdint>

#include "model/system_parameters.h"
#include "response/frequency_grid.h"
#include "response/sweep_point.h"
#include "response/transfer_function.h"
#include "results/function_catalogue.h"
#include "results/output_file_table.h"
#include "results/point_values.h"

namespace sdof_frf {

// The point of the grid at this frequency, with the quantities every function shares.
sweep_point form_sweep_point(double frequency, const system_parameters& model);

// The functions of a set, in catalogue order, for the sweep to walk.
struct function_list {
    std::array<transfer_function, transfer_function_count> functions;
    int count = 0;
};
function_list list_of(const function_set& set);

// Walks the grid's points in order and hands each point with the values of the functions asked
// for to `sink(point, values)` (the others are not computed), point after point: nothing is
// held back. The sweep ends early when the sink returns false: nothing is left that wants its
// points.
template <typename Sink>
void sweep_grid(const system_parameters& model, const frequency_grid& grid, const function_set& functions, Sink&& sink)
{
    const double zero_square = square(0.0);
    const function_list wanted = list_of(functions);
    point_values values{};
    for (std::int64_t point_index = 0; point_index < grid.point_count; ++point_index) {
        const sweep_point point = form_sweep_point(frequency_at(grid, point_index), model);
        const point_terms terms = form_point_terms(point, zero_square, model);
        for (int i = 0; i < wanted.count; ++i)
            values[index_of(wanted.functions[i])] = evaluate_transfer_function(wanted.functions[i], terms);
        if (!sink(point, values)) break;
    }
}

// The sweep of sdof_frf: at every point one line to each of the fourteen result files, in
// slot order.
void run_frequency_sweep(const system_parameters& model, const frequency_grid& grid, output_file_table& files);

}  // namespace sdof_frf
