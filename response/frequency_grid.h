#pragma once

#include <cstdint>

#include "model/system_parameters.h"
#include "stream/error_report.h"

namespace sdof_frf {

// The most points a sweep may have: its index runs from 0 to 2^31 - 2.
inline constexpr std::int64_t largest_grid_point_count = 2147483647;

// How many points the stop rule gives (the sweep ends after the first frequency above eight
// times the natural frequency), or 0 when it would never end within largest_grid_point_count.
std::int64_t count_grid_points(double natural_frequency, double frequency_step);

// How a message shows a number: as sdof_frf's summary does ("%g" with 6 digits, three-digit
// exponents, 1.#INF), or as C and the other commands do (1e-05, inf, nan).
enum class message_numbers { sdof_frf, plain };

// The number of grid points of the model's sweep; 0 after a message on `errors` that says
// which value makes the grid endless or too large.
std::int64_t check_frequency_grid(const system_parameters& model, const error_channel& errors,
                                  message_numbers numbers = message_numbers::sdof_frf);

}  // namespace sdof_frf
