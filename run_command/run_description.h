#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/system_parameters.h"
#include "response/characteristic_points.h"
#include "response/frequency_grid.h"
#include "run_command/run_options.h"

namespace sdof_frf {

// The name of the description a run leaves beside its result files.
inline constexpr std::string_view run_description_name = "sdof_frf_run.json";

// Where a run's description goes: beside its result files (FOLDER/sdof_frf_run.json); a run
// that writes none leaves that folder's description alone and puts its own beside its table
// (TABLE.json) or, without one, its universal file (UFF.json); empty when both go to standard
// output.
std::string description_path(const run_options& options);

// Where the copy of a list of frequencies goes: beside the description, its .json made
// .frequencies (sdof_frf_run.frequencies beside the result files).
std::string frequencies_copy_path(const std::string& description);

// The frequencies as the run read them: the shortest text of each that reads back as the same
// double, one a line.
std::string frequencies_copy_text(const std::vector<double>& frequencies);

// What a run was, as one JSON object: the program and its version, the command line as given,
// the units, the system as given and as derived (in the units the run used), the grid as its
// first and last points and its kind (and a list's file as given and resolved, and the name of
// its copy), the functions written, the result files written, the CSV table and the universal
// file (with its form), their paths as given and resolved, and the characteristic points
// (see characteristic_report.h). Every number is the shortest text
// that reads back as the same double; a value that is not finite or does not apply is null.
std::string describe_run(const run_options& options, const system_parameters& model, const frequency_grid& grid,
                         const std::vector<std::string>& files, const std::string& frequencies_copy,
                         const characteristic_points& points);

}  // namespace sdof_frf
