#include "results/result_record.h"

#include <bit>
#include <cstring>

#include "text/e_style_6.h"
#include "text/number_text_limits.h"

namespace sdof_frf {

namespace {

// Each value takes 13 characters, 14 with a minus sign, so the field of 12 never adds a blank.
constexpr std::size_t longest_value = 14;
constexpr std::size_t longest_line_characters = 4 + 3 * longest_value;

char* put_first_value(remembered_value_text& remembered, double value, char* out)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (!remembered.valid || remembered.bits != bits) {
        remembered.length = e_style_6_text(value, remembered.text);
        remembered.bits = bits;
        remembered.valid = true;
    }
    std::memcpy(out, remembered.text, sizeof remembered.text);  // a fixed-size copy; the excess is overwritten
    return out + remembered.length;
}

// The line with its line end already as CR LF; returns the bytes written.
std::size_t compose_line(remembered_value_text& remembered, double first, double second, double third, char* out)
{
    char* next = out;
    *next++ = ' ';
    next = put_first_value(remembered, first, next);
    *next++ = ' ';
    next += e_style_6_text(second, next);
    *next++ = ' ';
    next += e_style_6_text(third, next);
    std::memcpy(next, " \r\n", 3);
    return next + 3 - out;
}

}  // namespace

void write_result_record(output_file_table& table, output_slot slot, double first, double second, double third)
{
    text_stream& stream = output_file(table, slot).stream;
    if (char* space = stream_line_space(stream, longest_line_characters)) {
        std::size_t bytes = compose_line(table.first_value, first, second, third, space);
        stream_line_written(stream, bytes - 1, bytes);
        return;
    }
    // Near the 4096th character the line may straddle a write-out: it goes through the
    // character count as text with a plain LF.
    char line[number_text_capacity * 3];
    std::size_t bytes = compose_line(table.first_value, first, second, third, line);
    line[bytes - 2] = '\n';
    stream_put(stream, line, bytes - 1);
}

}  // namespace sdof_frf
