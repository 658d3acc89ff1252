#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/measured_frf.h"
#include "results/function_catalogue.h"
#include "results/response_catalogue.h"
#include "stream/error_report.h"
#include "stream/line_reader.h"
#include "stream/text_stream.h"
#include "units/units.h"

namespace sdof_frf {

// The universal file's dataset 58: one function of one abscissa, the exchange format of modal
// test software. Both ways, in one unit: sdof_frf_run writes its functions, sdof_frf_fit reads
// measurements.

// What a record says its ordinate is, over what: the specific data types of records 9 and 10
// (8 displacement, 11 velocity, 12 acceleration, 13 excitation force, 1 general, 0 unknown).
struct uff58_data_types {
    int function_type;  // record 6: 4 frequency response function, 5 transmissibility
    int numerator;
    int denominator;
};

// A function of the catalogue as dataset 58 describes it.
uff58_data_types uff58_types_of(transfer_function function);

// The function that a frequency response record's types tell (displacement, velocity or
// acceleration over force and the inverses; displacement over acceleration); nothing for
// types that tell none (general, unknown) and for other function types.
std::optional<transfer_function> function_of_uff58_types(const uff58_data_types& types);

enum class uff58_form { ascii, binary };

// A spectrum (function type 12) of a response to a stated excitation, in place of a transfer
// function: its title (record 1), the ordinate's label (within 20 columns), what it is of (a
// transmitted force as a reaction force), and its unit as written (g where asked).
struct uff58_spectrum {
    std::string title;
    std::string label;
    physical_quantity quantity;
    std::string unit;
};

// One record's header as the writer fills it.
struct uff58_record {
    transfer_function function;
    int function_id;          // 1-based
    std::string id_line_2;    // the program, its version and the system; cut to 80 columns
    units unit_system;
    std::size_t points;
    bool even;                // even spacing (ASCII only): the minimum and increment stand in record 7
    double minimum;           // Hz, with even spacing
    double increment;
    std::optional<uff58_spectrum> spectrum;  // a response's spectrum, not `function`
};

// The writer of one record: its header lines, then each point's values as they come, then its
// end. ASCII: complex double, case 7 (even: E20.12 fields, four a line) or 8 (uneven: E13.5,
// 2E20.12, a point a line), fields as C's %20.12E and %13.5E, NaN, Inf and -Inf right-justified,
// LF line ends. Binary (58b): little endian, IEEE, uneven, every value an 8-byte double.
struct uff58_writer {
    uff58_form form;
    bool even = false;
    int fields_on_line = 0;  // ASCII even spacing: the values already on the current line
};

// Whether a frequency written into the ASCII form's 6-digit abscissa field (E13.5: the first
// frequency and the step of an even record, or each frequency of an uneven one) reads back as
// the same double.
bool uff58_abscissa_reads_back(double frequency);

void begin_uff58_record(text_stream& file, uff58_writer& writer, uff58_form form, const uff58_record& record);
void put_uff58_point(text_stream& file, uff58_writer& writer, double frequency, double real, double imag);
void end_uff58_record(text_stream& file, uff58_writer& writer);

// A file that begins as a universal file does: its first line holds "-1" in its first six
// columns. Looked at without reading on.
bool starts_as_universal_file(line_reader& reader);

// The record to fit, from a reader open at the file's first byte: `record` (1-based among the
// file's dataset-58 records), or the first of function type 4; its number, first ID line, units
// (from its labels) and whether it holds real values alone are kept. ASCII and binary (either byte order, IEEE), every value case, fields read by
// column, E or D exponents, LF or CR LF, other datasets skipped. The function follows from the
// record's data types where they tell it. Refusals name the file, the record and the line (or
// byte offset): bad_input (exit 1), or bad_command_line (a --record the file has not).
reading_outcome read_measured_uff58(line_reader& reader, std::optional<int> record, measured_frf& measured,
                                    const error_channel& errors);
// Every frequency response record of the file in turn (function type 4), each read whole and
// handed to `each` before the next is read (memory holds one); the other records are passed
// over and counted in `skipped`. `each` returns false to stop (its refusal said). A file of no
// frequency response is refused, as is any record that cannot be read.
reading_outcome read_each_measured_uff58(line_reader& reader, const std::function<bool(measured_frf&)>& each,
                                         std::size_t& skipped, const error_channel& errors);

// The same from a file by its name ("-": standard input).
reading_outcome read_measured_uff58(const std::string& path, std::optional<int> record, measured_frf& measured,
                                    const error_channel& errors);

}  // namespace sdof_frf
