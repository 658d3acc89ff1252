#pragma once

#include <optional>
#include <string>

#include "fitting/fit_result.h"
#include "formats/mat_file.h"
#include "formats/measured_frf.h"
#include "options/command_line.h"
#include "results/function_catalogue.h"
#include "stream/error_report.h"
#include "units/units.h"

namespace sdof_frf {

// What sdof_frf_fit's command line asks for.
struct fit_options {
    std::string input;
    std::optional<transfer_function> function;
    std::optional<double> from;
    std::optional<double> to;
    bool with_residuals = false;
    fit_weighting weighting = fit_weighting::uniform;
    fit_error_kind errors = fit_error_kind::standard;
    table_reading table;  // --columns, --form, --phase-unit, --phase-convention, --frequency-unit,
                          // --delimiter, --decimal-comma
    std::optional<phase_convention> convention;  // as given; a table's default is the angle
    std::optional<mat_variables> variables;
    std::optional<int> record;  // 1-based among a universal file's dataset-58 records
    std::optional<units> unit_system;
    std::string json;       // "-" for standard output; empty: none
    std::string model_csv;  // empty: none
    std::string plot;       // empty: none
    bool quiet = false;
    // Mode by mode: --modes auto (every peak that stands clear of the noise) or N (the N
    // clearest); --all-records fits every frequency response record of a universal file;
    // --table FILE ("-": standard output) gets one row per record and mode.
    bool modes = false;
    std::optional<std::size_t> most_modes;
    bool all_records = false;
    std::string table_file;
    std::string model_uff;  // the synthesized FRF of every record fitted, as dataset-58 records
};

// sdof_frf_fit's command line: its options, its synopsis and its --help, in one place.
const command_spec& fit_command_spec();

command_line_verdict read_fit_options(int argc, const char* const* argv, fit_options& options,
                                      const error_channel& errors);

}  // namespace sdof_frf
