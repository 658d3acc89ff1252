#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/system_parameters.h"
#include "response/frequency_grid.h"
#include "run_command/run_options.h"

namespace sdof_frf {

// The name of the description a run leaves beside its result files.
inline constexpr std::string_view run_description_name = "sdof_frf_run.json";

// What a run was, as one JSON object: the program and its version, the units, the system as
// given and as derived (in the units the run used), the grid as its first and last points and
// its kind, the result files written, the CSV table and the universal file (with its form). Every number is the shortest text that
// reads back as the same double; a value that is not finite or does not apply is null.
std::string describe_run(const run_options& options, const system_parameters& model, const frequency_grid& grid,
                         const std::vector<std::string>& files);

}  // namespace sdof_frf
