#pragma once

#include <array>

#include "results/function_catalogue.h"

namespace sdof_frf {

// One transfer function's value at one point: the complex quotient and its polar form.
struct transfer_value {
    double real;
    double imag;
    double magnitude;
    double phase;  // degrees, the negative of the argument: a lag is positive
};

// The transfer functions' values at one grid point, in catalogue order.
using point_values = std::array<transfer_value, transfer_function_count>;

}  // namespace sdof_frf
