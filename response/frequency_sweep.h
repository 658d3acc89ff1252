#pragma once

#include <cstdint>

#include "model/system_parameters.h"
#include "response/sweep_point.h"
#include "results/output_file_table.h"

namespace sdof_frf {

// Walks the grid from 0 Hz through `point_count` points (check_frequency_grid's count, which
// ends after the first frequency above eight times the natural frequency) and writes, at every
// point, one line to each of the fourteen result files.
void run_frequency_sweep(const system_parameters& model, std::int64_t point_count, output_file_table& files);

// The point of the grid with this index; its frequency is index × step, never a running sum.
sweep_point form_sweep_point(std::int32_t point_index, const system_parameters& model);

}  // namespace sdof_frf
