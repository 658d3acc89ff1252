#pragma once

#include <vector>

#include "fitting/frf_model.h"

namespace sdof_frf {

// The points that enter a fit: frequencies (Hz, rising, as the data gives them) and values, the values
// scaled by a power of two so that they lie near 1 whatever the measurement's unit (which no
// rounding then touches) and conjugated where the data's convention asks it; and each point's
// weight in the residual (1, or 1/|H| of the model for relative weights).
struct fit_points {
    std::vector<double> frequency;
    std::vector<complex_value> value;
    std::vector<double> weight;
};

}  // namespace sdof_frf
