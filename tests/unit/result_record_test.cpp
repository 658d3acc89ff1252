/*
 * Checks that write_result_record, which composes a result line into the stream of an
 * output_file_table entry, gives byte for byte what print_formatted writes for result_line_format
 * with the same three values. Twenty thousand random lines go through both paths, each path to its
 * own memory file. The two files are compared after a final write-out of each stream.
 */
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "results/output_file_table.h"
#include "results/result_record.h"
#include "stream/print_formatted.h"
#include "tests/support/test_support.h"

namespace {

using namespace sdof_frf;

// Values of every kind and length: both signs, specials, and runs of repeated first values
// as the grid frequency gives them.
double value_of(std::mt19937_64& random)
{
    // Three of the eight cases (5 to 7) reach the default and give an ordinary value. The others
    // give raw bit patterns, signed zeros, a quiet NaN with the sign bit set, and infinities.
    switch (random() % 8) {
    case 0: return std::bit_cast<double>(random());
    case 1: return 0.0;
    case 2: return -0.0;
    case 3: return std::bit_cast<double>(std::uint64_t{0xfff8000000000000u});
    // Minus infinity times 0 is a NaN and times 1 is minus infinity, so this case gives one or the
    // other.
    case 4: return -1.0 / 0.0 * static_cast<double>(random() % 2);
    // An ordinary value is plus or minus an integer below 1000000007, scaled by 2 to the power of
    // 0 down to -59.
    default: return (random() % 2 ? -1.0 : 1.0) * std::ldexp(static_cast<double>(random() % 1000000007), -static_cast<int>(random() % 60));
    }
}

TEST(result_record, lines_are_what_print_formatted_writes_for_the_line_format)
{
    int composed = memory_file(""), formatted = memory_file("");
    const output_slot slot{1};
    output_file_table table{};
    output_file_entry& entry = output_file(table, slot);
    attach_stream(entry.stream, composed, "composed", false, sdof_frf_messages(-1));
    text_stream reference;
    attach_stream(reference, formatted, "formatted", false, sdof_frf_messages(-1));
    std::mt19937_64 random(99);
    double first = 0.0;
    for (int line = 0; line < 20000; ++line) {  // far past many write-outs, at every offset
        if (line % 14 == 0) first = value_of(random);
        double second = value_of(random), third = value_of(random);
        write_result_record(table, slot, make_result_line_lead(first), second, third);
        print_formatted(reference, result_line_format, first, second, third);
    }
    stream_write_out(entry.stream);
    stream_write_out(reference);
    std::string expected = descriptor_contents(formatted);
    // Requires more than 45 bytes a line on average, so two empty or truncated files cannot pass
    // the equality below.
    EXPECT_GT(expected.size(), 20000u * 45);
    EXPECT_TRUE(descriptor_contents(composed) == expected);
    close_file(composed);
    close_file(formatted);
}

}  // namespace
