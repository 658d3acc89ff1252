#pragma once

#include "model/system_parameters.h"
#include "results/function_catalogue.h"

namespace sdof_frf {

// |H| of `function` at f (Hz), from its closed form in r = f/fn: 1/|1 − r² + i·l| times the
// function's gain (l = 2ζr, or η for a loss factor), written apart from the sweep's arithmetic
// for the points read off a model.
double magnitude_at(const system_parameters& model, transfer_function function, double frequency);

}  // namespace sdof_frf
