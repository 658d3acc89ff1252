#pragma once

#include <string>

#include "response/characteristic_points.h"
#include "units/units.h"

namespace sdof_frf {

// The characteristic points as the run prints them after its summary: a line per function
// written, each number with its unit (the function's in the run's units, Hz for frequencies).
// Frequencies asked in another unit are shown in it too ("1480 rpm (24.66667 Hz)").
std::string characteristic_points_text(const characteristic_points& points, units unit_system,
                                       frequency_unit asked_in = frequency_unit::hz);

// The points as the description's "characteristic_points" object: for each function written
// {"peak_hz", "peak_value", "half_power_hz": [lo, hi], "bandwidth_hz", "half_power_q"} (for an
// inverse function the minimum, under the same keys; null where a point does not exist), and
// for transmissibility also "unity_hz" and "isolation": [{"frequency_hz", "magnitude",
// "isolation_percent", "isolation_db"}]; for each response to a stated excitation
// {"largest", "largest_hz"} (largest null where the amplitude has no bound).
void append_characteristic_points_json(std::string& json, const characteristic_points& points);

}  // namespace sdof_frf
