#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "stream/gnuplot_run.h"
#include "stream/message_text.h"
#include "results/result_line.h"

namespace {

using namespace sdof_frf;

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

struct value_row {
    const char* text;
    bool accepted;
    std::uint64_t value_bits;
};

TEST(result_value, only_texts_the_program_can_write_with_the_bits_that_give_them_back)
{
    const value_row rows[] = {
        // ordinary values, through the one-rounding path and through the exact fallback
        {"1.000000e+003", true, bits(1000.0)},
        {"-1.800000e+002", true, bits(-180.0)},
        {"5.000000e-001", true, bits(0.5)},
        {"5.032921e+000", true, bits(5.032921)},
        {"1.000000e-300", true, bits(1e-300)},
        {"1.797693e+308", true, bits(1.797693e308)},
        {"0.000000e+000", true, bits(0.0)},
        // the texts of infinities and NaNs, each with a bit pattern that is written as it
        {"1.#INF00e+000", true, 0x7ff0000000000000u},
        {"-1.#INF00e+000", true, 0xfff0000000000000u},
        {"-1.#IND00e+000", true, 0xfff8000000000000u},
        {"1.#QNAN0e+000", true, 0x7ff8000000000001u},
        {"-1.#QNAN0e+000", true, 0xfff8000000000001u},
        {"1.#SNAN0e+000", true, 0x7ff0000000000001u},
        // subnormals where seven digits survive, and not where they do not
        {"4.940656e-324", true, 1u},
        {"5.000000e-324", false, 0},
        {"2.225074e-308", true, bits(2.225074e-308)},
        // anything else
        {"1.#IND00e+000", false, 0},  // the indefinite value always has its minus sign
        {"-0.000000e+000", false, 0},
        {"0.000000e+001", false, 0},
        {"0.100000e+000", false, 0},
        {"1.797694e+308", false, 0},
        {"1.000000e-330", false, 0},
        {"1.000000e-000", false, 0},
        {"1.000000e+03", false, 0},
        {"1.0000000e+003", false, 0},
        {"1000", false, 0},
        {"+1.000000e+003", false, 0},
        {"1.000000E+003", false, 0},
        {"1,000000e+003", false, 0},
        {"", false, 0},
        {"nan", false, 0},
        {"--1.000000e+003", false, 0},
    };
    for (const value_row& row : rows) {
        double value = 77.0;
        EXPECT_EQ(parse_result_value(row.text, value), row.accepted) << row.text;
        if (row.accepted) {
            EXPECT_EQ(bits(value), row.value_bits) << row.text;
        }
    }
}

TEST(result_line, three_values_each_after_one_blank_and_a_blank_at_the_end)
{
    double values[3];
    EXPECT_TRUE(parse_result_line(" 1.000000e+001 -1.#IND00e+000 -1.800000e+002 ", values));
    EXPECT_EQ(values[0], 10.0);
    EXPECT_TRUE(std::isnan(values[1]));
    EXPECT_EQ(values[2], -180.0);
    for (const char* line : {" 1.000000e+001 -1.#IND00e+000 -1.800000e+002", "1.000000e+001 1.000000e+001 1.000000e+001 ",
                             " 1.000000e+001  1.000000e+001 1.000000e+001 ", " 1.000000e+001 1.000000e+001 ", ""})
        EXPECT_FALSE(parse_result_line(line, values)) << '"' << line << '"';
}

TEST(shown_safely, valid_utf8_as_it_stands_control_characters_and_broken_bytes_escaped)
{
    const std::pair<std::string, std::string> rows[] = {
        {"plain/folder name.out", "plain/folder name.out"},
        {"\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
        {std::string("a\0b\x7f\\", 5), "a\\x00b\\x7f\\"},
        // a Windows path as it stands, but for a backslash that could be read as an escape
        {"C:\\Users\\me\\xdata\\run", "C:\\Users\\me\\\\xdata\\run"},
        {"\\x41", "\\\\x41"},
        // characters of two, three and four bytes
        {"/tmp/M\xc3\xbcller/\xe6\x8c\xaf\xe5\x8b\x95/\xf0\x9f\x8e\xb8", "/tmp/M\xc3\xbcller/\xe6\x8c\xaf\xe5\x8b\x95/\xf0\x9f\x8e\xb8"},
        // C1 controls, a lone lead, a stray continuation, a cut character, overlong forms,
        // a surrogate and a code point beyond U+10FFFF
        {"\xc2\x9b" "2J", "\\xc2\\x9b" "2J"},
        {"\xc3x", "\\xc3x"},
        {"\xa9", "\\xa9"},
        {"\xe6\x8c", "\\xe6\\x8c"},
        {"\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& [bytes, shown] : rows) EXPECT_EQ(shown_safely(bytes), shown) << shown;
}

TEST(gnuplot_reason, the_message_without_its_position_and_cleaned)
{
    EXPECT_EQ(gnuplot_reason("\n         plot $x using 1:2\n                  ^\n\"-\" line 123: x range is invalid\n\n"),
              "x range is invalid");
    EXPECT_EQ(gnuplot_reason("\"-\" line 3: cannot open file; output not changed \x1b[2J\n"),
              "cannot open file; output not changed \\x1b[2J");
    EXPECT_EQ(gnuplot_reason("Segmentation fault\n"), "Segmentation fault");
    EXPECT_EQ(gnuplot_reason(""), "");
}

}  // namespace
