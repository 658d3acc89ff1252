#pragma once
// The fine grid both whole-run benchmarks measure: metric, 1 kg, 1000 N/m, damping ratio 0.05,
// step 0.0001 Hz, 402,635 points; and a logarithmic grid of as many points.
#include <cstdint>

#include "model/system_parameters.h"
#include "response/frequency_grid.h"

namespace sdof_frf {

inline system_parameters fine_grid_model()
{
    system_parameters model{};
    model.unit_system = units::metric;
    model.input_method = model_input::mass_and_stiffness;
    model.mass = 1.0;
    model.stiffness = 1000.0;
    model.natural_frequency = natural_frequency_from(1000.0, 1.0);
    model.damping_format = damping_input::damping_ratio;
    model.damping_ratio = 0.05;
    model.amplification_factor = 10.0;
    model.frequency_step = 0.0001;
    return model;
}

inline std::int64_t fine_grid_points()
{
    const system_parameters model = fine_grid_model();
    return count_grid_points(model.natural_frequency, model.frequency_step);
}

inline frequency_grid fine_grid() { return {grid_kind::step, 0.0, fine_grid_model().frequency_step, 0, fine_grid_points(), {}}; }

// A logarithmic grid of as many points, two decades around the natural frequency: from 0.4 Hz
// to 40 Hz with 201,317 points a decade.
inline constexpr double fine_log_grid_from = 0.4, fine_log_grid_to = 40.0;
inline constexpr int fine_log_grid_points_per_decade = 201317;

}  // namespace sdof_frf
