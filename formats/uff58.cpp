#include "formats/uff58.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

#include "formats/number_table.h"
#include "stream/line_reader.h"
#include "stream/message_text.h"
#include "text/trimming.h"

namespace sdof_frf {

namespace {

// Specific data types (records 8 to 11).
constexpr int unknown_type = 0, general_type = 1, displacement_type = 8, velocity_type = 11,
              acceleration_type = 12, force_type = 13, frequency_type = 18;
// Function types (record 6) and ordinate data types (record 7).
constexpr int frequency_response = 4, transmissibility_type = 5, spectrum_type = 12;
constexpr int reaction_force_type = 9;
constexpr int real_single = 2, real_double = 4, complex_single = 5, complex_double = 6;

constexpr std::size_t line_width = 80;

// ---- Writing -------------------------------------------------------------------------------

// An integer right-justified in `width` columns (Fortran's Iw).
void put_integer(std::string& line, long long value, std::size_t width)
{
    char text[24];
    const std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
    line.append(width > length ? width - length : 0, ' ').append(text, length);
}

// Text left-justified in `width` columns, cut to them (Fortran's nA1).
void put_text(std::string& line, std::string_view text, std::size_t width)
{
    text = text.substr(0, width);
    line.append(text).append(width - text.size(), ' ');
}

// A real as C's %<width>.<precision>E writes it, right-justified; NaN, Inf and -Inf for values
// that are not finite. Returns the characters written: `width`, or more for a wider number.
std::size_t compose_real(char* out, double value, std::size_t width, int precision)
{
    char text[40];
    std::size_t length;
    if (std::isnan(value)) {
        std::memcpy(text, "NaN", length = 3);
    } else if (std::isinf(value)) {
        length = value < 0 ? 4 : 3;
        std::memcpy(text, value < 0 ? "-Inf" : "Inf", length);
    } else {
        length = static_cast<std::size_t>(
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision).ptr - text);
        for (std::size_t i = 0; i < length; ++i)
            if (text[i] == 'e') text[i] = 'E';
    }
    const std::size_t blanks = width > length ? width - length : 0;
    std::memset(out, ' ', blanks);
    std::memcpy(out + blanks, text, length);
    return blanks + length;
}

void put_real(std::string& line, double value, std::size_t width, int precision)
{
    char text[40];
    line.append(text, compose_real(text, value, width, precision));
}

void put_line(text_stream& file, const std::string& line)
{
    stream_put_line_slowly(file, line.data(), std::min(line.size(), line_width));
}

// What records 8 to 11 say of an axis.
struct axis_description {
    int type;
    int length_exponent, force_exponent;
    std::string_view label;
    std::string unit;
};

// A quantity by its specific data type, in the run's units.
axis_description axis_of(int type, units system)
{
    const bool metric = system == units::metric;
    switch (type) {
    case displacement_type: return {type, 1, 0, "Displacement", metric ? "m" : "in"};
    case velocity_type: return {type, 1, 0, "Velocity", metric ? "m/s" : "in/s"};
    case acceleration_type: return {type, 1, 0, "Acceleration", metric ? "m/s2" : "in/s2"};
    case force_type: return {type, 0, 1, "Force", metric ? "N" : "lbf"};
    case reaction_force_type: return {type, 0, 1, "Reaction force", metric ? "N" : "lbf"};
    case frequency_type: return {type, 0, 0, "Frequency", "Hz"};
    default: return {type, 0, 0, "NONE", "NONE"};
    }
}

// A unit of the catalogue in ASCII: the superscript two as 2; the dimensionless dash as NONE.
std::string ascii_unit(std::string_view unit)
{
    if (unit == "–") return "NONE";
    std::string ascii;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        if (unit.substr(i).starts_with("²")) {
            ascii += '2';
            i += std::string_view("²").size() - 1;
        } else {
            ascii += unit[i];
        }
    }
    return ascii;
}

static_assert(std::ranges::all_of(transfer_function_entries, [](const transfer_function_entry& entry) {
    return entry.short_title.size() <= 20;
}));
static_assert(std::ranges::all_of(response_entries, [](const response_entry& entry) { return entry.short_title.size() <= 20; }));

// The ordinate, record 9: the numerator's data type and exponents, the function's name and unit.
axis_description ordinate_of(transfer_function function, int numerator, units system)
{
    axis_description axis = axis_of(numerator, system);
    const transfer_function_entry& entry = entry_of(function);
    axis.label = entry.short_title;
    axis.unit = ascii_unit(system == units::metric ? entry.metric_unit : entry.english_unit);
    return axis;
}

// Records 8 to 11: I10,3I5,2(1X,20A1); the temperature exponent is 0.
void put_axis(text_stream& file, const axis_description& axis)
{
    std::string line;
    put_integer(line, axis.type, 10);
    put_integer(line, axis.length_exponent, 5);
    put_integer(line, axis.force_exponent, 5);
    put_integer(line, 0, 5);
    line += ' ';
    put_text(line, axis.label, 20);
    line += ' ';
    put_text(line, axis.unit, 20);
    put_line(file, line);
}

void put_little_endian(text_stream& file, double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    stream_put(file, bytes, 8);
}

// The specific data type of a response's quantity; its force is the reaction at the ground.
int data_type_of(physical_quantity quantity)
{
    switch (quantity) {
    case physical_quantity::displacement: return displacement_type;
    case physical_quantity::velocity: return velocity_type;
    case physical_quantity::acceleration: return acceleration_type;
    case physical_quantity::force: return reaction_force_type;
    }
    return unknown_type;
}

}  // namespace

uff58_data_types uff58_types_of(transfer_function function)
{
    switch (function) {
    case transfer_function::nd_compliance: return {frequency_response, general_type, unknown_type};
    case transfer_function::compliance: return {frequency_response, displacement_type, force_type};
    case transfer_function::dynamic_stiffness: return {frequency_response, force_type, displacement_type};
    case transfer_function::mobility: return {frequency_response, velocity_type, force_type};
    case transfer_function::mechanical_impedance: return {frequency_response, force_type, velocity_type};
    case transfer_function::accelerance: return {frequency_response, acceleration_type, force_type};
    case transfer_function::apparent_mass: return {frequency_response, force_type, acceleration_type};
    case transfer_function::transmissibility:
    case transfer_function::relative_motion: return {transmissibility_type, displacement_type, displacement_type};
    case transfer_function::relative_displacement_per_base_acceleration:
        return {frequency_response, displacement_type, acceleration_type};
    }
    return {};
}

std::optional<transfer_function> function_of_uff58_types(const uff58_data_types& types)
{
    if (types.function_type != frequency_response) return std::nullopt;
    for (transfer_function function : all_transfer_functions) {
        if (function == transfer_function::nd_compliance) continue;  // general over unknown tells nothing
        const uff58_data_types known = uff58_types_of(function);
        if (known.function_type == types.function_type && known.numerator == types.numerator &&
            known.denominator == types.denominator)
            return function;
    }
    return std::nullopt;
}

void begin_uff58_record(text_stream& file, uff58_writer& writer, uff58_form form, const uff58_record& record)
{
    writer = {form, form == uff58_form::ascii && record.even, 0};
    put_line(file, "    -1");
    if (form == uff58_form::binary) {
        // I6,1A1,I6,I6,I12,I12,I6,I6,I12,I12: little endian (1), IEEE (2), eleven ASCII lines,
        // the bytes of the values: frequency, real and imaginary part, a double each.
        std::string line = "    58b";
        put_integer(line, 1, 6);
        put_integer(line, 2, 6);
        put_integer(line, 11, 12);
        put_integer(line, static_cast<long long>(record.points * 3 * 8), 12);
        put_integer(line, 0, 6);
        put_integer(line, 0, 6);
        put_integer(line, 0, 12);
        put_integer(line, 0, 12);
        put_line(file, line);
    } else {
        put_line(file, "    58");
    }
    // Records 1 to 5: the function, the program and the system, then three unused.
    put_line(file, record.spectrum ? record.spectrum->title : std::string(entry_of(record.function).title));
    put_line(file, record.id_line_2);
    for (int unused = 0; unused < 3; ++unused) put_line(file, "NONE");
    const uff58_data_types types =
        record.spectrum ? uff58_data_types{spectrum_type, data_type_of(record.spectrum->quantity), unknown_type}
                        : uff58_types_of(record.function);
    // Record 6: 2(I5,I10),2(1X,10A1,I10,I4): node 1 in +X, as response and as reference.
    std::string line;
    put_integer(line, types.function_type, 5);
    put_integer(line, record.function_id, 10);
    put_integer(line, 1, 5);
    put_integer(line, 0, 10);
    for (int end = 0; end < 2; ++end) {
        line += ' ';
        put_text(line, "NONE", 10);
        put_integer(line, 1, 10);
        put_integer(line, 1, 4);
    }
    put_line(file, line);
    // Record 7: 3I10,3E13.5: complex double, the points, the spacing, minimum, increment, z.
    line.clear();
    put_integer(line, complex_double, 10);
    put_integer(line, static_cast<long long>(record.points), 10);
    put_integer(line, writer.even ? 1 : 0, 10);
    put_real(line, writer.even ? record.minimum : 0.0, 13, 5);
    put_real(line, writer.even ? record.increment : 0.0, 13, 5);
    put_real(line, 0.0, 13, 5);
    put_line(file, line);
    put_axis(file, axis_of(frequency_type, record.unit_system));
    if (record.spectrum) {
        axis_description ordinate = axis_of(types.numerator, record.unit_system);
        ordinate.label = record.spectrum->label;
        ordinate.unit = ascii_unit(record.spectrum->unit);
        put_axis(file, ordinate);
    } else {
        put_axis(file, ordinate_of(record.function, types.numerator, record.unit_system));
    }
    put_axis(file, axis_of(types.denominator, record.unit_system));
    put_axis(file, axis_of(unknown_type, record.unit_system));
}

void put_uff58_point(text_stream& file, uff58_writer& writer, double frequency, double real, double imag)
{
    if (writer.form == uff58_form::binary) {
        put_little_endian(file, frequency);
        put_little_endian(file, real);
        put_little_endian(file, imag);
        return;
    }
    if (writer.even) {
        // Case 7: four E20.12 fields a line, two points.
        char fields[2 * 40];
        std::size_t length = compose_real(fields, real, 20, 12);
        length += compose_real(fields + length, imag, 20, 12);
        stream_put(file, fields, length);
        writer.fields_on_line += 2;
        if (writer.fields_on_line == 4) {
            stream_put(file, "\n", 1);
            writer.fields_on_line = 0;
        }
        return;
    }
    // Case 8: E13.5,2E20.12, a point a line.
    stream_put_line<3 * 40>(file, [&](char* out) {
        std::size_t length = compose_real(out, frequency, 13, 5);
        length += compose_real(out + length, real, 20, 12);
        return length + compose_real(out + length, imag, 20, 12);
    });
}

void end_uff58_record(text_stream& file, uff58_writer& writer)
{
    if (writer.form == uff58_form::ascii && writer.even && writer.fields_on_line > 0) stream_put(file, "\n", 1);
    if (writer.form == uff58_form::binary) stream_put(file, "\n", 1);
    writer.fields_on_line = 0;
    put_line(file, "    -1");
}

// ---- Reading -------------------------------------------------------------------------------

namespace {

// Columns `first` (1-based) on, `width` of them, of a line that may end before them.
std::string_view columns(std::string_view line, std::size_t first, std::size_t width)
{
    if (line.size() < first) return {};
    return line.substr(first - 1, width);
}

// "    -1": -1 in the first six columns, nothing after them.
bool is_delimiter(std::string_view line)
{
    return trimmed_of_blanks(columns(line, 1, 6)) == "-1" && trimmed_of_blanks(line.substr(std::min<std::size_t>(6, line.size()))).empty();
}

bool read_integer(std::string_view field, long long& value)
{
    field = trimmed_of_blanks(field);
    if (field.starts_with('+')) field.remove_prefix(1);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return !field.empty() && error == std::errc() && end == field.data() + field.size();
}

// A Fortran real: E or D exponents, an exponent without its letter ("1.5-100"), NaN and
// infinities in any letter case (as a table's numbers). Values beyond the doubles' range are
// refused.
bool read_real(std::string_view field, double& value)
{
    field = trimmed_of_blanks(field);
    // A field is at most 20 columns; the exponent letter may be added.
    char text[48];
    if (field.empty() || field.size() > 40) return false;
    std::size_t length = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == 'D' || c == 'd') c = 'E';
        // A sign after a digit starts an exponent whose letter Fortran left out.
        const bool after_digit = i > 0 && field[i - 1] >= '0' && field[i - 1] <= '9';
        if ((c == '+' || c == '-') && after_digit) text[length++] = 'E';
        text[length++] = c;
    }
    return read_table_number(std::string_view(text, length), value) == field_reading::number;
}

// The most values a record may announce: far beyond any file, and small enough that their
// byte count cannot overflow.
constexpr long long most_points = 1LL << 40;

struct record_header {
    std::size_t number = 0;      // 1-based among the file's dataset-58 records
    std::size_t first_line = 0;  // of its identifier line
    bool binary = false;
    int byte_order = 1;          // 1 little endian, 2 big endian
    long long byte_count = 0;
    uff58_data_types types{};
    int ordinate_type = 0;
    long long points = 0;
    bool even = false;
    double minimum = 0.0, increment = 0.0;
    std::string id_line_1;                // the function's description
    std::optional<units> unit_system;     // as the units labels of records 9 and 10 tell it
};

bool is_complex(const record_header& header)
{
    return header.ordinate_type == complex_single || header.ordinate_type == complex_double;
}

bool is_double(const record_header& header)
{
    return header.ordinate_type == real_double || header.ordinate_type == complex_double;
}

// Values per point in the file: the abscissa with uneven spacing, then one or two parts.
std::size_t values_per_point(const record_header& header)
{
    return (header.even ? 0 : 1) + (is_complex(header) ? 2 : 1);
}

std::size_t values_in(const record_header& header)
{
    return static_cast<std::size_t>(header.points) * values_per_point(header);
}

struct scan {
    const std::string& path;
    line_reader& reader;
    const error_channel& errors;
};

// "file, record 2, line 17: ".
std::string at_line(const scan& at, const record_header& header, std::size_t line)
{
    return shown_safely(at.path) + ", record " + std::to_string(header.number) + ", line " + std::to_string(line) + ": ";
}

// "file, record 2, byte offset 1234: ".
std::string at_byte(const scan& at, const record_header& header)
{
    return shown_safely(at.path) + ", record " + std::to_string(header.number) + ", byte offset " +
           std::to_string(at.reader.bytes_consumed) + ": ";
}

// The unit system that the axis units labels of the numerator and the denominator (columns 48
// to 67 of records 9 and 10) tell: English where one names in or lbf, metric where they name
// m, N or kg and neither of those; nothing where they tell neither (g, or no label).
std::optional<units> unit_system_of_labels(std::string_view numerator, std::string_view denominator)
{
    bool english = false, metric = false;
    for (std::string_view label : {numerator, denominator}) {
        label = label.substr(0, 20);
        // The label's words: runs of letters.
        for (std::size_t at = 0; at < label.size();) {
            const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
            while (at < label.size() && !letter(label[at])) ++at;
            const std::size_t start = at;
            while (at < label.size() && letter(label[at])) ++at;
            const std::string_view word = label.substr(start, at - start);
            if (word == "in" || word == "lbf" || word == "lb" || word == "lbm") english = true;
            if (word == "m" || word == "N" || word == "kg" || word == "mm") metric = true;
        }
    }
    if (english) return units::english;
    if (metric) return units::metric;
    return std::nullopt;
}

// The identifier line of a 58b: I6,1A1,I6,I6,I12,I12,I6,I6,I12,I12.
bool read_binary_identifier(const scan& at, std::string_view identifier, record_header& header)
{
    long long order = 0, format = 0, lines = 0;
    if (!read_integer(columns(identifier, 8, 6), order) || !read_integer(columns(identifier, 14, 6), format) ||
        !read_integer(columns(identifier, 20, 12), lines) || !read_integer(columns(identifier, 32, 12), header.byte_count)) {
        report_error(at.errors, {at_line(at, header, header.first_line), "not the identifier line of a dataset 58b"});
        return false;
    }
    if (order != 1 && order != 2) {
        report_error(at.errors, {at_line(at, header, header.first_line), "byte order ", std::to_string(order),
                                 " is neither 1 (little endian) nor 2 (big endian)"});
        return false;
    }
    if (format != 2) {
        report_error(at.errors, {at_line(at, header, header.first_line), "floating-point format ", std::to_string(format),
                                 " is not read: only IEEE 754 (2)"});
        return false;
    }
    if (lines != 11) {
        report_error(at.errors, {at_line(at, header, header.first_line), std::to_string(lines),
                                 " ASCII lines announced, not the eleven of dataset 58"});
        return false;
    }
    header.byte_order = static_cast<int>(order);
    return true;
}

// Records 6 to 10 as far as a reader needs them; false after a message.
bool read_header_fields(const scan& at, const std::string (&lines)[11], record_header& header)
{
    long long function_type = 0, ordinate = 0, spacing = 0, numerator = 0, denominator = 0;
    const std::size_t record_7 = header.first_line + 7;
    if (!read_integer(columns(lines[5], 1, 5), function_type)) {
        report_error(at.errors, {at_line(at, header, header.first_line + 6), "record 6 holds no function type"});
        return false;
    }
    if (!read_integer(columns(lines[6], 1, 10), ordinate) || !read_integer(columns(lines[6], 11, 10), header.points) ||
        !read_integer(columns(lines[6], 21, 10), spacing)) {
        report_error(at.errors, {at_line(at, header, record_7), "record 7 holds no data type, count and spacing"});
        return false;
    }
    if (!read_integer(columns(lines[8], 1, 10), numerator) || !read_integer(columns(lines[9], 1, 10), denominator)) {
        report_error(at.errors, {at_line(at, header, header.first_line + 9), "records 9 and 10 hold no data types"});
        return false;
    }
    header.types = {static_cast<int>(function_type), static_cast<int>(numerator), static_cast<int>(denominator)};
    header.ordinate_type = static_cast<int>(ordinate);
    header.even = spacing == 1;
    const int type = header.ordinate_type;
    if (type != real_single && type != real_double && type != complex_single && type != complex_double) {
        report_error(at.errors, {at_line(at, header, record_7), "ordinate data type ", std::to_string(ordinate),
                                 " is none of 2, 4, 5, 6 (real or complex, single or double)"});
        return false;
    }
    if (header.points < 0 || header.points > most_points) {
        report_error(at.errors, {at_line(at, header, record_7), std::to_string(header.points),
                                 " values announced: no file holds that many"});
        return false;
    }
    if (header.even && (!read_real(columns(lines[6], 31, 13), header.minimum) ||
                        !read_real(columns(lines[6], 44, 13), header.increment))) {
        report_error(at.errors, {at_line(at, header, record_7), "the abscissa's minimum and increment are not numbers"});
        return false;
    }
    header.unit_system = unit_system_of_labels(lines[8].size() > 46 ? std::string_view(lines[8]).substr(46) : "",
                                               lines[9].size() > 46 ? std::string_view(lines[9]).substr(46) : "");
    return true;
}

// The identifier line (read) and the eleven header lines after it; false after a message.
bool read_header(const scan& at, std::string_view identifier, record_header& header)
{
    header.first_line = at.reader.lines_read;
    header.binary = identifier.size() > 6 && (identifier[6] == 'b' || identifier[6] == 'B');
    if (header.binary && !read_binary_identifier(at, identifier, header)) return false;
    std::string lines[11];
    std::string_view line;
    for (std::string& kept : lines) {
        if (next_line(at.reader, line) != line_outcome::line || is_delimiter(line)) {
            report_error(at.errors, {at_line(at, header, at.reader.lines_read), "the record ends within its header"});
            return false;
        }
        kept = line;
    }
    header.id_line_1 = std::string(trimmed_of_blanks(lines[0]));
    return read_header_fields(at, lines, header);
}

// Skips to the line after the closing delimiter of a dataset; false when the file ends first.
bool skip_to_delimiter(line_reader& reader)
{
    std::string_view line;
    while (next_line(reader, line) == line_outcome::line)
        if (is_delimiter(line)) return true;
    return false;
}

// Gathers a record's values, in file order, into points; each point's frequency is checked
// as it comes.
struct point_gatherer {
    const record_header& header;
    measured_frf& measured;
    double pending[3] = {};
    std::size_t pending_count = 0;
    std::size_t first_byte = 0;  // 58b: the offset of the first value in the file
};

// "file, record 2, line 17, point 5: ", or the byte offset where the point starts in 58b.
std::string at_point(const scan& at, const point_gatherer& gatherer, std::size_t index)
{
    const record_header& header = gatherer.header;
    std::string place = shown_safely(at.path) + ", record " + std::to_string(header.number);
    if (header.binary) {
        const std::size_t width = is_double(header) ? 8 : 4;
        place += ", byte offset " + std::to_string(gatherer.first_byte + index * values_per_point(header) * width);
    } else {
        place += ", line " + std::to_string(at.reader.lines_read);
    }
    return place + ", point " + std::to_string(index + 1) + ": ";
}

// One more value; false after a message when the point it completes does not rise.
bool take_value(const scan& at, point_gatherer& gatherer, double value)
{
    gatherer.pending[gatherer.pending_count++] = value;
    const record_header& header = gatherer.header;
    if (gatherer.pending_count < values_per_point(header)) return true;
    gatherer.pending_count = 0;
    measured_frf& measured = gatherer.measured;
    const std::size_t index = measured.frequency.size();
    const double* part = gatherer.pending;
    const double frequency = header.even ? header.minimum + static_cast<double>(index) * header.increment : *part++;
    measured.frequency.push_back(frequency + 0.0);  // +0.0: a -0 abscissa is 0
    measured.real.push_back(part[0]);
    measured.imag.push_back(is_complex(header) ? part[1] : 0.0);
    const std::string problem = frequency_problem(measured, index);
    if (problem.empty()) return true;
    // An uneven abscissa stands in E13.5 fields: 6 digits, too few for a fine grid.
    const bool six_digits = !header.binary && !header.even;
    report_error(at.errors, {at_point(at, gatherer, index), problem,
                             six_digits ? " (its E13.5 abscissa holds 6 digits: the file's precision is too low for its grid)"
                                        : ""});
    return false;
}

// The ASCII values' field widths along a line, repeated.
std::span<const std::size_t> field_widths(const record_header& header)
{
    static constexpr std::size_t single[] = {13}, double_even[] = {20}, complex_uneven[] = {13, 20, 20},
                                 real_uneven[] = {13, 20};
    if (!is_double(header)) return single;
    if (header.even) return double_even;
    return is_complex(header) ? std::span<const std::size_t>(complex_uneven) : std::span<const std::size_t>(real_uneven);
}

// The values of an ASCII record, read by column, up to its closing line; false after a message.
bool read_ascii_values(const scan& at, point_gatherer& gatherer)
{
    const record_header& header = gatherer.header;
    const std::span<const std::size_t> widths = field_widths(header);
    const std::size_t wanted = values_in(header);
    std::size_t read = 0;
    std::string_view line;
    while (read < wanted) {
        if (next_line(at.reader, line) != line_outcome::line || is_delimiter(line)) {
            report_error(at.errors, {at_line(at, header, at.reader.lines_read), "fewer values than record 7 announces (",
                                     std::to_string(read), " of ", std::to_string(wanted), ")"});
            return false;
        }
        // Each line starts a new round of the line format; the last line may hold fewer fields.
        std::size_t column = 0;
        for (std::size_t field = 0; column < line.size() && read < wanted; ++field) {
            const std::string_view text = line.substr(column, widths[field % widths.size()]);
            column += text.size();
            if (trimmed_of_blanks(text).empty() && column >= line.size()) break;
            double value = 0.0;
            if (!read_real(text, value)) {
                report_error(at.errors, {at_line(at, header, at.reader.lines_read), "\"", shown_safely(trimmed_of_blanks(text)),
                                         "\" is not a number"});
                return false;
            }
            ++read;
            if (!take_value(at, gatherer, value)) return false;
        }
    }
    if (next_line(at.reader, line) != line_outcome::line || !is_delimiter(line)) {
        report_error(at.errors, {at_line(at, header, at.reader.lines_read), "more values than record 7 announces, or no closing -1 line"});
        return false;
    }
    return true;
}

// A value of `width` bytes in the record's byte order, as a double.
double decoded(const unsigned char* bytes, std::size_t width, int byte_order)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < width; ++i) bits = (bits << 8) | bytes[byte_order == 1 ? width - 1 - i : i];
    if (width == 4) return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    return std::bit_cast<double>(bits);
}

// The closing line follows at once in `ahead`: after a line end or not, "    -1".
bool closing_line_at(std::string_view ahead)
{
    if (ahead.starts_with("\r\n")) ahead.remove_prefix(2);
    else if (ahead.starts_with('\n')) ahead.remove_prefix(1);
    if (ahead.size() < 6 || trimmed_of_blanks(ahead.substr(0, 6)) != "-1") return false;
    for (char c : ahead.substr(6)) {
        if (c == '\n') return true;
        if (c != ' ' && c != '\r') return false;
    }
    return true;
}

// Up to the closing line whose start closing_line_at found.
void take_closing_line(line_reader& reader)
{
    std::string_view line;
    while (next_line(reader, line) == line_outcome::line && !is_delimiter(line)) {
    }
}

// The bytes of a 58b record, exactly as many as announced, then its closing line. Some
// software writes a stray line end before the data: then the closing line stands that many
// bytes late, and the data starts after it. `gatherer` null: the record is passed over.
bool read_binary_values(const scan& at, const record_header& header, point_gatherer* gatherer)
{
    const std::size_t width = is_double(header) ? 8 : 4;
    const std::size_t wanted = values_in(header);
    // Some writers (pyuff among them) count the bytes of a complex record as n·8: where the
    // closing line stands where the record's own count and data type put it, the record is
    // read, and the count's fault said.
    const bool count_disagrees = static_cast<unsigned long long>(header.byte_count) != wanted * width;
    const std::string where = at_byte(at, header);
    // Data that starts with a line end may have a stray one before it, known only at its end:
    // such data is kept until then (as read, never more than the file holds); other data is
    // decoded as it comes.
    const std::size_t first_byte = at.reader.bytes_consumed;
    if (gatherer) gatherer->first_byte = first_byte;
    const std::string_view start = peek_bytes(at.reader, 2);
    const std::size_t possible_stray = start.starts_with("\r\n") ? 2 : start.starts_with('\n') ? 1 : 0;
    std::string kept;
    std::size_t left = wanted * width;
    while (left > 0) {
        const std::string_view chunk = next_bytes(at.reader, std::min(left, (line_reader_block / 2) / width * width));
        if (chunk.empty()) break;
        left -= chunk.size();
        if (!gatherer) continue;
        if (possible_stray > 0) {
            kept.append(chunk);
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
        for (std::size_t i = 0; i + width <= chunk.size(); i += width)
            if (!take_value(at, *gatherer, decoded(bytes + i, width, header.byte_order))) return false;
    }
    if (left > 0) {
        report_error(at.errors, {at_byte(at, header), "the file ends within the record's ", std::to_string(wanted * width),
                                 " bytes of values"});
        return false;
    }
    const std::size_t lookahead = 2 + line_width + 2;
    std::size_t stray = 0;
    if (possible_stray > 0 && !closing_line_at(peek_bytes(at.reader, lookahead))) {
        const std::string_view ahead = peek_bytes(at.reader, lookahead);
        if (ahead.size() >= possible_stray && closing_line_at(ahead.substr(possible_stray))) {
            stray = possible_stray;
            kept.append(next_bytes(at.reader, stray));
        }
    }
    if (!closing_line_at(peek_bytes(at.reader, lookahead))) {
        if (count_disagrees)
            report_error(at.errors, {where, "the byte count ", std::to_string(header.byte_count),
                                     " does not match the ", std::to_string(wanted * width), " bytes of ",
                                     std::to_string(wanted), " values of ", std::to_string(width),
                                     " bytes, and no closing -1 line stands after those"});
        else
            report_error(at.errors, {at_byte(at, header), "no closing -1 line after the ", std::to_string(header.byte_count),
                                     " bytes announced"});
        return false;
    }
    if (count_disagrees && gatherer)
        report_error(at.errors, {shown_safely(at.path), ", record ", std::to_string(header.number), ": its byte count ",
                                 std::to_string(header.byte_count), " does not match its ", std::to_string(wanted),
                                 " values of ", std::to_string(width), " bytes, which stand there with the closing line "
                                 "after them: read as its values say"});
    take_closing_line(at.reader);
    if (!gatherer || possible_stray == 0) return true;
    gatherer->first_byte = first_byte + stray;
    const auto* bytes = reinterpret_cast<const unsigned char*>(kept.data()) + stray;
    for (std::size_t i = 0; i < wanted; ++i)
        if (!take_value(at, *gatherer, decoded(bytes + i * width, width, header.byte_order))) return false;
    return true;
}

}  // namespace

bool uff58_abscissa_reads_back(double frequency)
{
    char text[40];
    const std::size_t length = compose_real(text, frequency, 13, 5);
    double read = 0.0;
    return read_real(std::string_view(text, length), read) && read == frequency;
}

bool starts_as_universal_file(line_reader& reader)
{
    const std::string_view ahead = peek_bytes(reader, line_width + 2);
    const std::size_t end = ahead.find('\n');
    std::string_view first = ahead.substr(0, end);
    if (first.ends_with('\r')) first.remove_suffix(1);
    return end != std::string_view::npos && is_delimiter(first);
}

namespace {

// What a pass over the file found; with `each`, every frequency response is read and handed
// to it in turn (its record then no longer the pass's).
struct file_survey {
    std::size_t records = 0;              // dataset 58
    std::size_t frequency_responses = 0;  // of function type 4
    std::size_t taken = 0;                // the record read, 0 before it is found
    const std::function<bool(measured_frf&)>* each = nullptr;
};

// The record after its identifier line: read into `measured` when it is the one wanted,
// passed over otherwise. Refusals come after a message.
reading_outcome read_record(const scan& at, std::string_view identifier, std::optional<int> wanted_number,
                            file_survey& survey, measured_frf& measured)
{
    record_header header;
    header.number = ++survey.records;
    if (!read_header(at, identifier, header)) return reading_outcome::bad_input;
    const bool response = header.types.function_type == frequency_response;
    survey.frequency_responses += response;
    const bool wanted = survey.each ? response
                                    : survey.taken == 0 &&
                                          (wanted_number ? static_cast<std::size_t>(*wanted_number) == header.number : response);
    if (!wanted) {
        if (header.binary) return read_binary_values(at, header, nullptr) ? reading_outcome::read : reading_outcome::bad_input;
        if (skip_to_delimiter(at.reader)) return reading_outcome::read;
        report_error(at.errors, {at_line(at, header, at.reader.lines_read), "the record has no closing -1 line"});
        return reading_outcome::bad_input;
    }
    if (!response) {
        report_error(at.errors, {shown_safely(at.path), ", record ", std::to_string(header.number), " is of function type ",
                                 std::to_string(header.types.function_type), ", not a frequency response function (4)",
                                 header.types.function_type == transmissibility_type
                                     ? ": sdof_frf_fit fits responses to a force on the mass, not transmissibilities"
                                     : ""});
        return reading_outcome::bad_input;
    }
    measured_frf each_one;
    measured_frf& into = survey.each ? each_one : measured;
    point_gatherer gatherer{header, into};
    const bool read = header.binary ? read_binary_values(at, header, &gatherer) : read_ascii_values(at, gatherer);
    if (!read) return reading_outcome::bad_input;
    if (into.frequency.empty()) {
        report_error(at.errors, {shown_safely(at.path), ", record ", std::to_string(header.number), ": holds no values"});
        return reading_outcome::bad_input;
    }
    into.function = function_of_uff58_types(header.types);
    into.real_only = !is_complex(header);
    into.record = static_cast<int>(header.number);
    into.record_name = header.id_line_1;
    into.unit_system = header.unit_system;
    survey.taken = header.number;
    if (survey.each) return (*survey.each)(into) ? reading_outcome::read : reading_outcome::bad_input;
    return reading_outcome::read;
}

std::string records_counted(std::size_t count)
{
    return std::to_string(count) + " dataset-58 record" + (count == 1 ? "" : "s");
}

}  // namespace

namespace {

// One pass over the file: the record asked for (or the first frequency response) into
// `measured`, or with `each` every frequency response in turn.
reading_outcome read_uff58_pass(line_reader& reader, std::optional<int> record, measured_frf& measured,
                                const std::function<bool(measured_frf&)>* each, file_survey& survey,
                                const error_channel& errors)
{
    const std::string path = reader.path;
    const scan at{path, reader, errors};
    survey.each = each;
    reading_outcome outcome = reading_outcome::read;
    std::string_view line;
    while (outcome == reading_outcome::read && next_line(reader, line) == line_outcome::line) {
        if (!is_delimiter(line)) continue;  // between datasets: nothing a reader needs
        if (next_line(reader, line) != line_outcome::line) break;
        long long dataset = 0;
        if (read_integer(columns(line, 1, 6), dataset) && dataset == 58) {
            outcome = read_record(at, line, record, survey, measured);
        } else if (!is_delimiter(line) && !skip_to_delimiter(reader)) {
            break;  // another dataset, cut short at the end of the file
        }
    }
    if (reader.read_error != 0 && outcome == reading_outcome::read) {
        report_unreadable(errors, reader);
        outcome = reading_outcome::bad_input;
    }
    return outcome;
}

}  // namespace

reading_outcome read_each_measured_uff58(line_reader& reader, const std::function<bool(measured_frf&)>& each,
                                         std::size_t& skipped, const error_channel& errors)
{
    file_survey survey;
    measured_frf unused;
    const reading_outcome outcome = read_uff58_pass(reader, std::nullopt, unused, &each, survey, errors);
    if (outcome != reading_outcome::read) return outcome;
    skipped = survey.records - survey.frequency_responses;
    if (survey.records == 0) {
        report_error(errors, {shown_safely(reader.path), ": holds no dataset 58"});
        return reading_outcome::bad_input;
    }
    if (survey.frequency_responses == 0) {
        report_error(errors, {shown_safely(reader.path), ": holds no frequency response function (function type 4) among its ",
                              records_counted(survey.records)});
        return reading_outcome::bad_input;
    }
    return reading_outcome::read;
}

reading_outcome read_measured_uff58(line_reader& reader, std::optional<int> record, measured_frf& measured,
                                    const error_channel& errors)
{
    const std::string path = reader.path;
    file_survey survey;
    const reading_outcome outcome = read_uff58_pass(reader, record, measured, nullptr, survey, errors);
    if (outcome != reading_outcome::read) return outcome;
    if (survey.records == 0) {
        report_error(errors, {shown_safely(path), ": holds no dataset 58"});
        return reading_outcome::bad_input;
    }
    if (survey.taken == 0 && record) {
        report_error(errors, {"--record ", std::to_string(*record), ": ", shown_safely(path), " holds ",
                              records_counted(survey.records)});
        return reading_outcome::bad_command_line;
    }
    if (survey.taken == 0) {
        report_error(errors, {shown_safely(path), ": holds no frequency response function (function type 4) among its ",
                              records_counted(survey.records)});
        return reading_outcome::bad_input;
    }
    // Which record was taken, whenever the file offers a choice.
    if (!record && survey.frequency_responses > 1)
        measured.note = "record " + std::to_string(survey.taken) + ", the first of " +
                        std::to_string(survey.frequency_responses) + " frequency response functions among " +
                        records_counted(survey.records);
    else if (survey.records > 1)
        measured.note = "record " + std::to_string(survey.taken) + " of " + records_counted(survey.records);
    return reading_outcome::read;
}

reading_outcome read_measured_uff58(const std::string& path, std::optional<int> record, measured_frf& measured,
                                    const error_channel& errors)
{
    line_reader reader;
    if (!open_line_reader(path, reader, errors)) return reading_outcome::bad_input;
    const reading_outcome outcome = read_measured_uff58(reader, record, measured, errors);
    close_line_reader(reader);
    return outcome;
}

}  // namespace sdof_frf
