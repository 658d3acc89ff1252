// The universal file's dataset 58 on files made here with C's printf: every value layout, both
// forms and byte orders, and the faults of real files, each refused with its place named.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/uff58.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

// Ordinate data type codes of record 7 that the reader accepts; type 3 is used below as one it
// refuses.
constexpr int real_single = 2, real_double = 4, complex_single = 5, complex_double = 6;

// A field as Fortran's Ew.d, by C's printf: the independent writer of the files below.
std::string field(double value, int width, int precision)
{
    char text[64];
    // Width and precision are given at run time, so field(2.5, 13, 5) gives "  2.50000E+00": 11
    // characters right-aligned in 13 columns.
    std::snprintf(text, sizeof text, "%*.*E", width, precision, value);
    return text;
}

// Forwards any values to snprintf. Text beyond 127 characters would be cut off, but the lines
// built here are at most 80 columns.
std::string line(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return std::string(text) + "\n";
}

// One record: its header and points as a writer gives them; what a reader must find is
// `frequency`, `real` and `imag` as the file's text or bytes hold them.
struct record_plan {
    // The reader's messages name function type 4 as a frequency response function. Tests below use
    // 1 for a time history and 5 for a transmissibility.
    int function_type = 4;
    int ordinate_type = complex_double;
    // When even, the points carry no frequency: minimum and increment in record 7 give it.
    bool even = false;
    double minimum = 0.0, increment = 0.0;
    // Data type codes of records 9 and 10; 8 over 13 reads as compliance, per the types test
    // below.
    int numerator = 8, denominator = 13;
    std::vector<double> frequency, real, imag;
    long long announced = -1;  // the count in record 7 when it is not the points'
};

bool is_double(const record_plan& plan) { return plan.ordinate_type == real_double || plan.ordinate_type == complex_double; }
bool is_complex(const record_plan& plan) { return plan.ordinate_type == complex_single || plan.ordinate_type == complex_double; }

// Writes records 1 to 11: five text lines; record 6 with the function type; record 7 with the
// ordinate type, the count, the even flag, the minimum and the increment; then the lines for the
// abscissa, numerator, denominator and a blank one. announced replaces the count of points only
// when it is 0 or more.
std::string header_records(const record_plan& plan)
{
    const long long count = plan.announced >= 0 ? plan.announced : static_cast<long long>(plan.real.size());
    std::string text = "Compliance of a test\nNONE\n12-DEC-26 10:00:00\nNONE\nNONE\n";
    text += line("%5d%10d%5d%10d %-10s%10d%4d %-10s%10d%4d", plan.function_type, 1, 1, 0, "NONE", 1, 1, "NONE", 1, 1);
    text += line("%10d%10lld%10d%s%s%s", plan.ordinate_type, count, plan.even ? 1 : 0, field(plan.minimum, 13, 5).c_str(),
                 field(plan.increment, 13, 5).c_str(), field(0.0, 13, 5).c_str());
    text += line("%10d%5d%5d%5d %-20s %-20s", 18, 0, 0, 0, "Frequency", "Hz");
    text += line("%10d%5d%5d%5d %-20s %-20s", plan.numerator, 1, 0, 0, "Displacement", "m");
    text += line("%10d%5d%5d%5d %-20s %-20s", plan.denominator, 0, 1, 0, "Force", "N");
    text += line("%10d%5d%5d%5d %-20s %-20s", 0, 0, 0, 0, "NONE", "NONE");
    return text;
}

// The values in file order, each with its field's width and digits.
struct value_field {
    double value;
    int width, precision;
};

// For each point it lists the frequency (unless even), then the real part, then the imaginary part
// if complex. Doubles use E20.12 and singles E13.5, while the frequency here is always E13.5.
std::vector<value_field> fields_of(const record_plan& plan)
{
    const int width = is_double(plan) ? 20 : 13, precision = is_double(plan) ? 12 : 5;
    std::vector<value_field> fields;
    for (std::size_t i = 0; i < plan.real.size(); ++i) {
        if (!plan.even) fields.push_back({plan.frequency[i], 13, 5});
        fields.push_back({plan.real[i], width, precision});
        if (is_complex(plan)) fields.push_back({plan.imag[i], width, precision});
    }
    return fields;
}

// Case 1 to 8: 6E13.5, 4E20.12, 2(E13.5,E20.12) or E13.5,2E20.12 a line.
std::size_t fields_per_line(const record_plan& plan)
{
    // For example, complex double uneven gives 13 + 20 + 20 = 53 columns, one point a line, and
    // real double gives 4 × 20 = 80. Single precision packs six 13-column fields, 78 columns,
    // regardless of where points begin.
    if (!is_double(plan)) return 6;
    if (plan.even || !is_complex(plan)) return 4;
    return 3;
}

std::string ascii_record(const record_plan& plan)
{
    std::string text = "    -1\n    58\n" + header_records(plan);
    const std::vector<value_field> fields = fields_of(plan);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += field(fields[i].value, fields[i].width, fields[i].precision);
        // Breaks after every full line and after the last field. Five complex single uneven points
        // (15 fields) therefore give lines of 6, 6 and 3 fields.
        if ((i + 1) % fields_per_line(plan) == 0 || i + 1 == fields.size()) text += "\n";
    }
    return text + "    -1\n";
}

// The values as the file's text holds them, read back by C's strtod.
record_plan as_written(record_plan plan)
{
    // Prints each value as the file does and parses it back with strtod, so the expectations carry
    // the rounding of the printed digits. Even frequencies are rebuilt in double from the printed
    // minimum and increment, as minimum + i × increment.
    const auto read_back = [](double value, int width, int precision) {
        return std::strtod(field(value, width, precision).c_str(), nullptr);
    };
    const int width = is_double(plan) ? 20 : 13, precision = is_double(plan) ? 12 : 5;
    for (std::size_t i = 0; i < plan.real.size(); ++i) {
        plan.frequency[i] = plan.even ? read_back(plan.minimum, 13, 5) + static_cast<double>(i) * read_back(plan.increment, 13, 5)
                                      : read_back(plan.frequency[i], 13, 5);
        plan.real[i] = read_back(plan.real[i], width, precision);
        // Real types expect an imaginary part of 0.
        plan.imag[i] = is_complex(plan) ? read_back(plan.imag[i], width, precision) : 0.0;
    }
    return plan;
}

// Appends the low width bytes of bits, most significant first when big_endian. For example, width
// 4 of 0x3f800000 gives 3f 80 00 00 big-endian and 00 00 80 3f little-endian.
void put_bytes(std::string& out, std::uint64_t bits, int width, bool big_endian)
{
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (big_endian ? width - 1 - i : i);
        out += static_cast<char>((bits >> shift) & 0xff);
    }
}

// A 58b record: the values in file order as floats or doubles of the byte order given.
std::string binary_record(const record_plan& plan, bool big_endian, const std::string& before_data = "",
                          long long byte_count = -1)
{
    // The values are built first so their size can give the byte count, unless byte_count is 0 or
    // more. before_data goes between record 11 and the values. The second line holds 58b, the byte
    // order (2 when big_endian, else 1), the floating-point format 2 and the byte count.
    std::string data;
    const int width = is_double(plan) ? 8 : 4;
    for (const value_field& value : fields_of(plan)) {
        // Single precision goes through float, rounding each value to its nearest float, which is
        // what as_stored expects back.
        if (width == 8) put_bytes(data, std::bit_cast<std::uint64_t>(value.value), 8, big_endian);
        else put_bytes(data, std::bit_cast<std::uint32_t>(static_cast<float>(value.value)), 4, big_endian);
    }
    const long long bytes = byte_count >= 0 ? byte_count : static_cast<long long>(data.size());
    return "    -1\n" + line("%6s%1s%6d%6d%12d%12lld%6d%6d%12d%12d", "58", "b", big_endian ? 2 : 1, 2, 11, bytes, 0, 0, 0, 0) +
           header_records(plan) + before_data + data + "\n    -1\n";
}

// The values as a binary record of this precision holds them.
record_plan as_stored(record_plan plan)
{
    // Mirrors binary_record: single values are rounded through float; even frequencies are then
    // recomputed in double from the minimum and increment, replacing any rounded ones; and real
    // types expect an imaginary part of zero.
    if (!is_double(plan)) {
        for (std::vector<double>* values : {&plan.frequency, &plan.real, &plan.imag})
            for (double& value : *values) value = static_cast<double>(static_cast<float>(value));
    }
    if (plan.even)
        for (std::size_t i = 0; i < plan.frequency.size(); ++i)
            plan.frequency[i] = plan.minimum + static_cast<double>(i) * plan.increment;
    if (!is_complex(plan)) plan.imag.assign(plan.real.size(), 0.0);
    return plan;
}

// Five points of a compliance: a last line with fewer fields in every case, negative values,
// exponents of both signs.
record_plan compliance(int ordinate_type, bool even)
{
    record_plan plan;
    plan.ordinate_type = ordinate_type;
    plan.even = even;
    plan.minimum = 2.5;
    plan.increment = 0.25;
    plan.frequency = {2.5, 2.75, 3.125, 3.5, 4.0625};
    plan.real = {1.0012345678901234e-3, 1.25e-3, -3.3333333333333335e-2, -7.0e-4, -1.2345678901234567e-5};
    plan.imag = {-1.0e-5, -2.2222222222222223e-4, -5.0e-3, -9.8765432109876543e-4, -3.0e-6};
    // Even plans get frequencies on the grid 2.5 + 0.25 i so that they match the minimum and
    // increment, while uneven plans keep 3.125 and 4.0625, which lie off that grid.
    if (even)
        for (std::size_t i = 0; i < plan.frequency.size(); ++i) plan.frequency[i] = 2.5 + 0.25 * static_cast<double>(i);
    return plan;
}

// Each test gets a fresh temporary folder and a memory file that collects the reader's messages;
// TearDown releases both.
class universal_file : public ::testing::Test {
protected:
    std::string folder = make_temporary_directory();
    int messages = memory_file("");
    void TearDown() override
    {
        close_file(messages);
        remove_directory(folder);
    }
    struct reading {
        reading_outcome outcome;
        measured_frf measured;
        std::string message;
    };
    // Writes content to a file in the folder and reads it with read_measured_uff58. Only the
    // messages this call adds are kept, found from the file's length before the call, so several
    // reads in one test stay apart.
    reading read(const std::string& content, std::optional<int> record = std::nullopt, const std::string& name = "test.uff")
    {
        const std::string path = folder + "/" + name;
        // Opened in binary mode so the bytes, including any CR LF and binary data, reach the file
        // unchanged.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        reading result{};
        const std::size_t before = descriptor_contents(messages).size();
        result.outcome = read_measured_uff58(path, record, result.measured, {messages, "sdof_frf_fit", "\n"});
        result.message = descriptor_contents(messages).substr(before);
        return result;
    }
};

// Compares with ==, so every value must match to the last bit, apart from signed zeros. A NaN
// would never match; the plans compared here hold none.
void expect_points(const measured_frf& found, const record_plan& expected, const std::string& what)
{
    ASSERT_EQ(found.frequency.size(), expected.real.size()) << what;
    for (std::size_t i = 0; i < expected.real.size(); ++i) {
        EXPECT_EQ(found.frequency[i], expected.frequency[i]) << what << ", point " << i;
        EXPECT_EQ(found.real[i], expected.real[i]) << what << ", point " << i;
        EXPECT_EQ(found.imag[i], expected.imag[i]) << what << ", point " << i;
    }
}

std::string with_line_ends(std::string text, const std::string& line_end)
{
    std::string changed;
    for (char c : text) changed += c == '\n' ? line_end : std::string(1, c);
    return changed;
}

// The loop passes 13 line ends: the -1 and 58 lines plus the 11 header records. The E of each NONE
// text and of record 7's minimum and increment stays as it is.
std::string with_d_exponents(std::string text)
{
    // Only in the values: after the eleventh header line.
    std::size_t start = 0;
    for (int i = 0; i < 13; ++i) start = text.find('\n', start) + 1;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] == 'E') text[i] = 'D';
    return text;
}

// Each of the eight layouts is read from five files: plain ASCII, ASCII with CR LF, ASCII with D
// exponents, and 58b in both byte orders. ASCII expectations come from the printed digits and
// binary ones from stored floats or doubles, and no read may write any message.
TEST_F(universal_file, every_value_layout_reads_back_as_the_text_or_the_bytes_hold_it)
{
    struct layout {
        const char* name;
        int ordinate_type;
        bool even;
    };
    const layout layouts[] = {
        {"case 1, real single even", real_single, true},       {"case 2, real single uneven", real_single, false},
        {"case 3, complex single even", complex_single, true}, {"case 4, complex single uneven", complex_single, false},
        {"case 5, real double even", real_double, true},       {"case 6, real double uneven", real_double, false},
        {"case 7, complex double even", complex_double, true}, {"case 8, complex double uneven", complex_double, false},
    };
    for (const layout& each : layouts) {
        const record_plan plan = compliance(each.ordinate_type, each.even);
        const record_plan ascii = as_written(plan);
        const std::string text = ascii_record(plan);
        const struct {
            std::string what, content;
            const record_plan& expected;
        } files[] = {
            {"ASCII", text, ascii},
            {"ASCII, CR LF", with_line_ends(text, "\r\n"), ascii},
            {"ASCII, D exponents", with_d_exponents(text), ascii},
            {"58b little endian", binary_record(plan, false), as_stored(plan)},
            {"58b big endian", binary_record(plan, true), as_stored(plan)},
        };
        for (const auto& file : files) {
            const std::string what = std::string(each.name) + ", " + file.what;
            const reading found = read(file.content);
            ASSERT_EQ(found.outcome, reading_outcome::read) << what << ": " << found.message;
            expect_points(found.measured, file.expected, what);
            EXPECT_EQ(found.measured.function, transfer_function::compliance) << what;
            EXPECT_EQ(found.message, "") << what;
        }
    }
}

TEST_F(universal_file, fields_are_read_by_column_where_numbers_touch)
{
    // Thirteen characters fill an E13.5 field: nothing stands between neighbours.
    record_plan plan;
    plan.ordinate_type = complex_single;
    plan.real = {0, 0};
    std::string text = "    -1\n    58\n" + header_records(plan);
    // Six 13-column fields hold two points of frequency, real and imaginary parts. They must be
    // cut at columns 13, 26 and 39, since no blank separates "1.0000000E+00" from "-2.500000E+01".
    text += "1.0000000E+00-2.500000E+01-3.750000E-012.0000000E+00-4.000000E-02-5.000000E-03\n    -1\n";
    const reading found = read(text);
    ASSERT_EQ(found.outcome, reading_outcome::read) << found.message;
    ASSERT_EQ(found.measured.frequency.size(), 2u);
    EXPECT_EQ(found.measured.frequency[0], 1.0);
    EXPECT_EQ(found.measured.real[0], -25.0);
    EXPECT_EQ(found.measured.imag[0], -0.375);
    EXPECT_EQ(found.measured.frequency[1], 2.0);
    EXPECT_EQ(found.measured.real[1], -0.04);
    EXPECT_EQ(found.measured.imag[1], -0.005);
}

TEST_F(universal_file, not_finite_values_and_fortran_exponents_without_their_letter_are_read)
{
    record_plan plan;
    plan.real = {0, 0, 0};
    std::string text = "    -1\n    58\n" + header_records(plan);
    // Columns follow complex double uneven: 13 + 20 + 20. NaN and Inf, in either case, stand
    // right-aligned in blank fields. "1.500000000000-100" has the exponent's sign where the letter
    // would be.
    text += "  1.00000E+00                 NaN                 Inf\n";
    text += "  2.00000E+00                -inf                 nan\n";
    text += "  3.00000E+00  1.500000000000-100  2.500000000000+003\n    -1\n";
    const reading found = read(text);
    ASSERT_EQ(found.outcome, reading_outcome::read) << found.message;
    EXPECT_TRUE(std::isnan(found.measured.real[0]));
    EXPECT_EQ(found.measured.imag[0], INFINITY);
    EXPECT_EQ(found.measured.real[1], -INFINITY);
    EXPECT_TRUE(std::isnan(found.measured.imag[1]));
    EXPECT_EQ(found.measured.real[2], 1.5e-100);
    EXPECT_EQ(found.measured.imag[2], 2500.0);
}

// Seven datasets: units, four dataset-58 records and two node blocks. Records 1 and 2 have
// function type 1, and records 3 and 4 are frequency response functions. Without a record number
// the first of these, record 3, is read and the note says so; a given record number counts every
// dataset-58 record.
TEST_F(universal_file, other_datasets_and_records_are_passed_over_and_the_choice_is_told)
{
    record_plan time_history = compliance(real_single, true);
    time_history.function_type = 1;
    time_history.numerator = 12;
    time_history.denominator = 0;
    // A binary record passed over by its byte count, whose bytes hold what looks like the
    // closing line of a dataset.
    record_plan tricky = compliance(complex_double, false);
    tricky.function_type = 1;
    tricky.real[1] = std::bit_cast<double>(std::uint64_t{0x0a00000000000000});  // ends in a line feed, little endian
    tricky.imag[1] = std::bit_cast<double>(std::uint64_t{0x000a312d20202020});  // "    -1\n\0"
    record_plan mobility = compliance(complex_double, false);
    mobility.numerator = 11;
    record_plan accelerance = compliance(complex_single, true);
    accelerance.numerator = 12;
    const std::string units = "    -1\n   164\n         1SI - mks (Newton)     2\n    1.00000000000000000E+00    1.00000000000000000E+00    1.00000000000000000E+00\n    2.73150000000000000E+02\n    -1\n";
    const std::string nodes = "    -1\n  2411\n         1         1         1        11\n   0.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00\n    -1\n";
    const std::string file = units + ascii_record(time_history) + binary_record(tricky, false) + nodes + ascii_record(mobility) +
                             binary_record(accelerance, true) + nodes;

    const reading first = read(file);
    ASSERT_EQ(first.outcome, reading_outcome::read) << first.message;
    expect_points(first.measured, as_written(mobility), "the first frequency response function");
    EXPECT_EQ(first.measured.function, transfer_function::mobility);
    EXPECT_EQ(first.measured.note,
              "record 3, the first of 2 frequency response functions among 4 dataset-58 records");

    // Record 4 is accelerance in big-endian, single precision, even spacing, so its expectation
    // comes from as_stored.
    const reading fourth = read(file, 4);
    ASSERT_EQ(fourth.outcome, reading_outcome::read) << fourth.message;
    expect_points(fourth.measured, as_stored(accelerance), "record 4");
    EXPECT_EQ(fourth.measured.function, transfer_function::accelerance);
    EXPECT_EQ(fourth.measured.note, "record 4 of 4 dataset-58 records");

    // Record 5 of 4 is a fault of the command line rather than of the file, and the message gives
    // the count.
    const reading beyond = read(file, 5);
    EXPECT_EQ(beyond.outcome, reading_outcome::bad_command_line);
    EXPECT_EQ(beyond.message, "sdof_frf_fit: --record 5: " + folder + "/test.uff holds 4 dataset-58 records\n");
}

TEST_F(universal_file, a_stray_line_end_before_binary_data_is_found_by_the_closing_line)
{
    const record_plan plan = compliance(6, false);
    // The stray line end goes between record 11 and the 120 bytes of values. The values must still
    // be read as the bytes just before the closing line.
    for (const std::string stray : {"\n", "\r\n"}) {
        const reading found = read(binary_record(plan, false, stray));
        ASSERT_EQ(found.outcome, reading_outcome::read) << found.message;
        expect_points(found.measured, as_stored(plan), "stray " + std::to_string(stray.size()));
    }
    // Data whose first byte is a line feed is data, not a stray line end.
    record_plan starts_with_line_feed = plan;
    // 0x3ff000000000000a is 1.0 plus ten units in the last place; little-endian writes its low
    // byte, 0x0a, first.
    starts_with_line_feed.frequency[0] = std::bit_cast<double>(std::uint64_t{0x3ff000000000000a});
    const reading found = read(binary_record(starts_with_line_feed, false));
    ASSERT_EQ(found.outcome, reading_outcome::read) << found.message;
    expect_points(found.measured, as_stored(starts_with_line_feed), "a first byte 0x0a");
}

// The codes of records 9 and 10 decide the function. Pairs matching none leave it empty, and the
// record is still read.
TEST_F(universal_file, the_data_types_tell_the_function_or_nothing)
{
    struct types_case {
        int numerator, denominator;
        std::optional<transfer_function> function;
    };
    const types_case cases[] = {
        {8, 13, transfer_function::compliance},       {11, 13, transfer_function::mobility},
        {12, 13, transfer_function::accelerance},     {13, 8, transfer_function::dynamic_stiffness},
        {13, 11, transfer_function::mechanical_impedance}, {13, 12, transfer_function::apparent_mass},
        {1, 0, std::nullopt},                         {0, 0, std::nullopt},
        {12, 9, std::nullopt},                        {8, 8, std::nullopt},  // a transmissibility's, in an FRF
    };
    for (const types_case& each : cases) {
        record_plan plan = compliance(complex_double, false);
        plan.numerator = each.numerator;
        plan.denominator = each.denominator;
        const reading found = read(ascii_record(plan));
        ASSERT_EQ(found.outcome, reading_outcome::read) << found.message;
        EXPECT_EQ(found.measured.function, each.function) << each.numerator << " over " << each.denominator;
    }
}

TEST_F(universal_file, faults_are_refused_with_the_file_the_record_and_the_place)
{
    const record_plan good = compliance(complex_double, false);
    record_plan time_history = good;
    time_history.function_type = 1;
    record_plan transmissibility = good;
    transmissibility.function_type = 5;
    record_plan short_of_values = good;
    // Record 7 announces 6 points but 5 are written: 15 of 18 values.
    short_of_values.announced = 6;
    record_plan not_rising = good;
    not_rising.frequency = {1.0, 1.000001, 1.0000012, 1.5, 2.0};  // 1.00000 twice in E13.5
    record_plan not_rising_binary = not_rising;
    // In binary the values are not printed, so 1.000001 appears twice exactly and the repeat is
    // the file's own.
    not_rising_binary.frequency[2] = 1.000001;
    record_plan odd_type = good;
    odd_type.ordinate_type = 3;
    // Ten digits of values announced, and their bytes: a reader that believed them before
    // reading would ask for 240 GB.
    record_plan endless = good;
    // 9999999999 points × 3 values × 8 bytes = 239999999976, the byte count passed below.
    endless.announced = 9999999999LL;
    std::string text_for_a_number = ascii_record(good);
    text_for_a_number.replace(text_for_a_number.find(" 1.250000000000E-03"), 19, "           1.25e-3x");
    std::string header_cut = ascii_record(good);
    header_cut.resize(header_cut.find("        18"));
    header_cut += "    -1\n";
    std::string dec_format = binary_record(good, false);
    // Changes the 6-column floating-point format field of the second line from 2 to 1.
    dec_format.replace(dec_format.find("     2          11"), 6, "     1");
    // Keeps 600 bytes, so the file ends within the values that begin at byte 565.
    const std::string binary_cut = binary_record(good, false).substr(0, 600);
    std::string more_values = ascii_record(good);
    more_values.insert(more_values.rfind("    -1"), "  5.00000E+00  1.000000000000E+00  1.000000000000E+00\n");

    const std::string path = folder + "/test.uff";
    struct fault {
        const char* what;
        std::string content;
        std::optional<int> record;
        std::string message;
    };
    // A byte count that disagrees, and bytes between the values and the closing line.
    std::string misplaced_closing_line = binary_record(good, false, "", 100);
    // "\n    -1\n" is 8 bytes, so ZZZZ stands just before it, after the 120 bytes of values.
    // Neither the byte count of 100 nor the size of the values then finds the closing line.
    misplaced_closing_line.insert(misplaced_closing_line.size() - 8, "ZZZZ");
    // Text faults are placed by line and binary ones by byte offset from the start of the file.
    // 693 is the file's end: 565 + 120 bytes of values + 8 of the closing line.
    const fault faults[] = {
        {"no dataset 58", "    -1\n   164\n         1SI\n    -1\n", {}, path + ": holds no dataset 58"},
        {"no frequency response", ascii_record(time_history), {},
         path + ": holds no frequency response function (function type 4) among its 1 dataset-58 record"},
        {"a transmissibility asked for", ascii_record(good) + ascii_record(transmissibility), 2,
         path + ", record 2 is of function type 5, not a frequency response function (4): sdof_frf_fit fits "
                "responses to a force on the mass, not transmissibilities"},
        {"fewer values", ascii_record(short_of_values), {},
         path + ", record 1, line 19: fewer values than record 7 announces (15 of 18)"},
        {"more values", more_values, {},
         path + ", record 1, line 19: more values than record 7 announces, or no closing -1 line"},
        {"text for a number", text_for_a_number, {}, path + ", record 1, line 15: \"1.25e-3x\" is not a number"},
        {"a header cut short", header_cut, {}, path + ", record 1, line 10: the record ends within its header"},
        {"an ordinate type of none", ascii_record(odd_type), {},
         path + ", record 1, line 9: ordinate data type 3 is none of 2, 4, 5, 6 (real or complex, single or double)"},
        {"a count beyond the file", binary_record(endless, false, "", 239999999976LL), {},
         path + ", record 1, byte offset 693: the file ends within the record's 239999999976 bytes of values"},
        {"a byte count that matches neither the values nor the closing line", misplaced_closing_line, {},
         path + ", record 1, byte offset 565: the byte count 100 does not match the 120 bytes of 15 values of 8 bytes, "
                "and no closing -1 line stands after those"},
        {"binary data cut short", binary_cut, {},
         path + ", record 1, byte offset 600: the file ends within the record's 120 bytes of values"},
        {"a floating-point format not IEEE", dec_format, {},
         path + ", record 1, line 2: floating-point format 1 is not read: only IEEE 754 (2)"},
        {"an uneven ASCII abscissa of too few digits", ascii_record(not_rising), {},
         path + ", record 1, line 15, point 2: the frequency 1 is not above the one before it (1) (its E13.5 abscissa "
                "holds 6 digits: the file's precision is too low for its grid)"},
    };
    // Each fault must give bad_input and exactly this one message line, which starts with the name
    // passed to the reader.
    for (const fault& each : faults) {
        const reading found = read(each.content, each.record);
        EXPECT_EQ(found.outcome, reading_outcome::bad_input) << each.what;
        EXPECT_EQ(found.message, "sdof_frf_fit: " + each.message + "\n") << each.what;
    }
    // Frequencies that do not rise in a binary file are the file's, with no word of digits.
    const reading binary = read(binary_record(not_rising_binary, false));
    EXPECT_EQ(binary.outcome, reading_outcome::bad_input);
    // The remark on E13.5 digits applies only to ASCII abscissas.
    EXPECT_EQ(binary.message.find("E13.5"), std::string::npos) << binary.message;
    // The third point starts 2 × 24 bytes into the data, which starts at byte 565.
    EXPECT_NE(binary.message.find("record 1, byte offset 613, point 3: "), std::string::npos) << binary.message;
}

// The writer, field by field against C's printf, and back through the reader.
TEST_F(universal_file, the_writer_prints_as_printf_and_its_records_read_back)
{
    // 9.99999999999949e-5 and 9.9999999999995e-5 straddle a change of exponent at 13 significant
    // digits: E20.12 gives 9.999999999999E-05 for the first and 1.000000000000E-04 for the second.
    // Signed zero, a subnormal, the largest double and extreme exponents follow.
    const double values[] = {1.0,      0.1,       -0.0,     9.99999999999949e-5, 9.9999999999995e-5, 123456.5,
                             -2.5e-300, 5e-324,    1.7976931348623157e308, -1.0 / 3.0, 0.5e-12, 1e100};
    for (const double value : values) {
        text_stream stream;
        const int file = memory_file("");
        attach_stream(stream, file, "test", false, {messages, "test", "\n"}, line_end_style::lf);
        uff58_writer writer{};
        const uff58_record record{transfer_function::mobility, 4, "a system", units::metric, 1, false, 0.0, 0.0, std::nullopt};
        begin_uff58_record(stream, writer, uff58_form::ascii, record);
        put_uff58_point(stream, writer, std::fabs(value) + 1.0, value, -value);
        end_uff58_record(stream, writer);
        stream_write_out(stream);
        const std::string text = descriptor_contents(file);
        close_file(file);
        // Only the tail is compared: the one point's line of 13 + 20 + 20 columns and the closing
        // -1 line.
        const std::string expected =
            field(std::fabs(value) + 1.0, 13, 5) + field(value, 20, 12) + field(-value, 20, 12) + "\n    -1\n";
        ASSERT_GE(text.size(), expected.size());
        EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << value;
    }
}

// Seven points of special values pass through each form and back. Binary must return every bit.
// ASCII must keep NaN, infinities and zeros exactly and the rest within a relative 5e-13, the
// rounding of 13 significant digits.
TEST_F(universal_file, what_the_writer_writes_the_reader_takes_in_both_forms_and_spacings)
{
    const double frequency[] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    const double real[] = {1e-3, -0.0, NAN, INFINITY, -INFINITY, 1.0 / 3.0, -2.5e-200};
    const double imag[] = {-1e-5, 0.0, 1.0, NAN, 2.0, -1.0 / 7.0, 4e300};
    struct form_case {
        uff58_form form;
        bool even;
    };
    for (const form_case each : {form_case{uff58_form::ascii, true}, form_case{uff58_form::ascii, false},
                                 form_case{uff58_form::binary, false}}) {
        text_stream stream;
        const int file = memory_file("");
        attach_stream(stream, file, "test", false, {messages, "test", "\n"}, line_end_style::lf);
        uff58_writer writer{};
        const uff58_record record{transfer_function::apparent_mass, 7, "sdof_frf_run a system", units::english, 7,
                                  each.even, 0.0, 0.5, std::nullopt};
        begin_uff58_record(stream, writer, each.form, record);
        for (int i = 0; i < 7; ++i) put_uff58_point(stream, writer, frequency[i], real[i], imag[i]);
        end_uff58_record(stream, writer);
        stream_write_out(stream);
        const std::string text = descriptor_contents(file);
        close_file(file);
        const std::string what = std::string(each.form == uff58_form::binary ? "binary" : "ASCII") + (each.even ? ", even" : "");
        if (each.form == uff58_form::ascii) {
            // Lines of 80 columns at most, LF alone.
            std::size_t start = 0;
            // Every line, header included, is measured from its start to its LF.
            for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
                EXPECT_LE(end - start, 80u) << what << ": " << text.substr(start, end - start);
            EXPECT_EQ(text.find('\r'), std::string::npos) << what;
            EXPECT_NE(text.find("        13    0    1    0 Apparent mass        lbf/(in/s2)"), std::string::npos) << text;
            EXPECT_NE(text.find("        12    1    0    0 Acceleration         in/s2"), std::string::npos) << text;
        }
        const reading found = read(text);
        ASSERT_EQ(found.outcome, reading_outcome::read) << what << ": " << found.message;
        EXPECT_EQ(found.measured.function, transfer_function::apparent_mass) << what;
        ASSERT_EQ(found.measured.frequency.size(), 7u) << what;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(found.measured.frequency[i], frequency[i]) << what << ", point " << i;
            for (const auto& [got, wanted] : {std::pair{found.measured.real[i], real[i]}, std::pair{found.measured.imag[i], imag[i]}}) {
                if (std::isnan(wanted)) {
                    EXPECT_TRUE(std::isnan(got)) << what << ", point " << i;
                } else if (each.form == uff58_form::binary || !std::isfinite(wanted) || wanted == 0.0) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(wanted)) << what << ", point " << i;
                } else {
                    EXPECT_LE(std::fabs(got - wanted), 5e-13 * std::fabs(wanted)) << what << ", point " << i;
                }
            }
        }
    }
}

// pyuff writes a complex record's byte count as n·8 (one 8-byte value a point), made here by
// the format note's own layout: the closing line stands where the record's point count and data
// type put it, so the record is read, and the count's fault said once.
TEST_F(universal_file, a_byte_count_of_pyuff_s_is_read_by_the_values_and_said)
{
    const record_plan plan = compliance(6, false);
    const long long pyuff_count = static_cast<long long>(plan.frequency.size()) * 8;
    const reading found = read(binary_record(plan, false, "", pyuff_count));
    ASSERT_EQ(found.outcome, reading_outcome::read) << found.message;
    EXPECT_EQ(found.measured.frequency, plan.frequency);
    EXPECT_EQ(found.measured.imag, plan.imag);
    // 15 values of 8 bytes make 120 bytes, while the count is 5 points × 8 = 40. The record is
    // still read, because the closing line follows the 120 bytes.
    EXPECT_NE(found.message.find("its byte count 40 does not match its 15 values of 8 bytes"), std::string::npos)
        << found.message;
    // Exactly one message line: the fault of the count is reported once.
    EXPECT_EQ(std::count(found.message.begin(), found.message.end(), '\n'), 1);
}

}  // namespace
