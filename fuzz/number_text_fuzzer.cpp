// Any 64-bit pattern: the e-style text at precision 6 and the g-style text in a field of 8 at
// precision 4 equal those of the exact big-integer reference, and of the special texts.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tests/support/exact_decimal_reference.h"
#include "text/number_text.h"
#include "text/number_text_limits.h"
#include "stream/print_formatted.h"

namespace {

using namespace sdof_frf;
using namespace sdof_frf_test;

// The texts of zeros, infinities and NaNs, by bit pattern: e-style, then g-style.
struct special_texts {
    std::string e_style, g_style;
};

special_texts special_texts_of(std::uint64_t bits)
{
    const std::string sign = bits >> 63 ? "-" : "";
    const std::uint64_t exponent = bits & 0x7ff0000000000000u, fraction = bits & 0x000fffffffffffffu;
    if (exponent == 0 && fraction == 0) return {"0.000000e+000", "0"};
    if (fraction == 0) return {sign + "1.#INF00e+000", sign + "1.#IO"};
    if (bits == 0xfff8000000000000u) return {"-1.#IND00e+000", "-1.#IO"};
    if (fraction & 0x0008000000000000u) return {sign + "1.#QNAN0e+000", sign + "1.#QO"};
    return {sign + "1.#SNAN0e+000", sign + "1.#SO"};
}

std::string in_field_of_8(const std::string& text)
{
    return text.size() < 8 ? std::string(8 - text.size(), ' ') + text : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8) return 0;
    std::uint64_t bits;
    std::memcpy(&bits, data, 8);
    const double value = std::bit_cast<double>(bits);

    std::string expected_e, expected_g;
    const bool finite_nonzero = (bits & 0x7ff0000000000000u) != 0x7ff0000000000000u && (bits << 1) != 0;
    if (finite_nonzero) {
        reference_digits digits = reference_decimal_digits(value);
        expected_e = reference_e_style(digits);
        expected_g = reference_g_style(digits);
    } else {
        special_texts special = special_texts_of(bits);
        expected_e = special.e_style;
        expected_g = special.g_style;
    }

    char text[number_text_capacity];
    FUZZ_CHECK(std::string(text, e_style_text(value, 6, text)) == expected_e);

    // The g-style through the formatted print of the input summary, its field included.
    text_stream stream;
    attach_stream(stream, -1, "memory", false, {-1, "", ""});
    FUZZ_CHECK(print_formatted(stream, "%8.4g", value) == static_cast<int>(in_field_of_8(expected_g).size()));
    FUZZ_CHECK(std::string(stream.buffer, stream.bytes) == in_field_of_8(expected_g));
    return 0;
}
