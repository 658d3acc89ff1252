#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "response/excitation_response.h"
#include "units/units.h"

namespace sdof_frf {

// What the plot takes from a run's description, sdof_frf_run.json (the keys it does not know
// it leaves aside).
struct run_description {
    units unit_system = units::metric;
    double natural_frequency = 0.0;  // Hz
    double stiffness = 0.0;          // N/m or lbf/in
    double mass = 0.0;               // kg or lbf·s²/in
    double damping_ratio = 0.0;      // NaN where the damping is given as a loss factor
    double loss_factor = 0.0;        // NaN unless the damping is given as a loss factor
    std::size_t points = 0;
    bool logarithmic_grid = false;  // points per decade, or a list over more than two decades
    double from = 0.0;  // the first and the last point of the grid
    double to = 0.0;
    std::string csv;    // the table as its run named it; empty when it wrote none
    std::vector<std::string> files;  // the result files its run wrote
    std::optional<excitation> stated;      // the excitation whose responses the run wrote
    std::vector<double> isolation_hz;      // the frequencies its isolation was asked at
};

// The system a description states, as the run's model: for the responses and the
// characteristic points the plot computes from it.
system_parameters model_of(const run_description& description);

// The description in `path`; false, after nothing, when there is none or it is not one
// (unreadable, not JSON, a key missing or of another type).
bool read_run_description(const std::string& path, run_description& description);

}  // namespace sdof_frf
