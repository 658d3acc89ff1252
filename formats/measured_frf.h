#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/number_table.h"
#include "results/function_catalogue.h"
#include "stream/error_report.h"
#include "stream/line_reader.h"
#include "units/units.h"

namespace sdof_frf {

// A measured frequency response as a fit takes it: frequencies in Hz, 0 or more and rising,
// and complex values (any of them may be NaN or infinite: such points are left out).
struct measured_frf {
    std::vector<double> frequency;
    std::vector<double> real;
    std::vector<double> imag;
    std::optional<transfer_function> function;  // when the input tells what it is
    std::string note;                           // what the input adds ("record 2 of 3 FRFs"), or empty
    std::optional<int> record;                  // the 1-based record of a universal file, column of a matrix
    std::optional<std::string> record_name;     // its first ID line, or the variable's name
    std::optional<units> unit_system;           // where the input's own labels tell it
    bool real_only = false;                     // the input holds real values alone
};

// How a table's two value columns hold the complex values: real and imaginary part, or
// magnitude (linear, or in dB: 20·log10|H|) and phase.
enum class value_form { real_imag, magnitude_phase, db_phase };
// The words of the commands' --form.
inline constexpr std::array<std::pair<std::string_view, value_form>, 3> value_form_words = {
    {{"real-imag", value_form::real_imag}, {"magnitude-phase", value_form::magnitude_phase}, {"db-phase", value_form::db_phase}}};
enum class phase_unit { degrees, radians };
// A phase as the argument of H (numpy, MATLAB and analysers), or as a lag counted positive
// (sdof_frf's magnitude-phase files): H = |H|·e^(iφ) or |H|·e^(−iφ).
enum class phase_convention { angle, lag };

// The complex value that a pair of fields in `form` stands for.
void complex_from_pair(value_form form, phase_unit unit, phase_convention convention, double first, double second,
                       double& real, double& imag);

// How a reading ended: read, refused as bad input, or refused as a command line that cannot
// work with this input; each valued as the exit status of its command.
enum class reading_outcome { read = 0, bad_input = 1, bad_command_line = 2 };
constexpr int exit_status_of(reading_outcome outcome) { return static_cast<int>(outcome); }

// The columns of a table to take: each a 1-based number or a header name; empty for the
// default (the first three columns; with a function whose NAME_real and NAME_imag the header
// holds, those two).
struct table_columns {
    std::string frequency, real, imag;
};

// How a measured table is read: its columns, the form of its values (from the header's names
// where not given: "magnitude" or "mag" and "phase", "dB" and "phase"; else real and
// imaginary parts), the phase's unit (radians where the header's phase name says "rad") and
// convention (the argument of H, unless given), the first column's unit, and the dialect.
struct table_reading {
    table_columns columns;
    std::optional<value_form> form;
    std::optional<phase_unit> phase;
    phase_convention convention = phase_convention::angle;
    frequency_unit frequency = frequency_unit::hz;
    table_dialect dialect{true, {}, {}, 2};
};

// A table of numbers (see number_table.h) on a reader open at its first byte. Messages name the
// file and the line; the form read is set in `form`.
reading_outcome read_measured_table(line_reader& reader, const table_reading& reading,
                                    std::optional<transfer_function> function, measured_frf& measured,
                                    value_form& form, const error_channel& errors);
// The same from a file by its name ("-": standard input), as `reading` asks.
reading_outcome read_measured_table(const std::string& path, const table_reading& reading,
                                    std::optional<transfer_function> function, measured_frf& measured,
                                    const error_channel& errors);

// One of sdof_frf's result files, NAME_complex.out or NAME_magnitude_phase.out: the function
// from its name, its texts of infinities and NaNs as what they mean, a lag-positive phase.
reading_outcome read_measured_result_file(line_reader& reader, transfer_function function, result_form form,
                                          measured_frf& measured, const error_channel& errors);

// The function and form that a result file's name tells; nothing for another name.
struct result_file_kind {
    transfer_function function;
    result_form form;
};
std::optional<result_file_kind> result_file_kind_of(const std::string& path);

// Frequencies 0 or more and rising, checked point by point: "" or what is wrong at `index`.
std::string frequency_problem(const measured_frf& measured, std::size_t index);

}  // namespace sdof_frf
