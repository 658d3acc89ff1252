// Any byte stream through the dialogue's reading rules, against a reference reading written
// from the rules alone that converts its number text with strtod. The first byte chooses the
// kind of up to eight reads (a set bit: a real answer); the rest is the answers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/fuzz_check.h"
#include "model/answer_reading.h"

namespace {

using namespace sdof_frf;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct reference_stream {
    std::string_view text;
    std::size_t position = 0;
    char at(std::size_t i) const { return position + i < text.size() ? text[position + i] : '\0'; }
    bool more(std::size_t i) const { return position + i < text.size(); }
};

void skip_space(reference_stream& in)
{
    while (in.more(0) && is_space(in.at(0))) ++in.position;
}

// "%d": sign, digits, the value modulo 2^32.
void reference_integer(reference_stream& in, std::int32_t& field)
{
    skip_space(in);
    bool negative = in.more(0) && in.at(0) == '-';
    if (in.more(0) && (in.at(0) == '-' || in.at(0) == '+')) ++in.position;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; in.more(0) && is_digit(in.at(0)); ++in.position, ++digits) value = (value * 10 + (in.at(0) - '0')) % 4294967296u;
    if (digits == 0) return;
    if (negative) value = (4294967296u - value) % 4294967296u;
    field = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// "%lf": sign; digits, point, digits; exponent only after a digit; at most 349 characters
// after the sign.
void reference_real(reference_stream& in, double& field)
{
    skip_space(in);
    std::string number;
    if (in.more(0) && (in.at(0) == '-' || in.at(0) == '+')) number += in.text[in.position++];
    std::size_t taken = 0;
    auto take_if = [&](bool (*fits)(char)) {
        if (taken == 349 || !in.more(0) || !fits(in.at(0))) return false;
        number += in.text[in.position++];
        ++taken;
        return true;
    };
    std::size_t digits = 0;
    while (take_if(is_digit)) ++digits;
    if (take_if([](char c) { return c == '.'; }))
        while (take_if(is_digit)) ++digits;
    if (digits == 0) return;
    if (take_if([](char c) { return c == 'e' || c == 'E'; })) {
        take_if([](char c) { return c == '+' || c == '-'; });
        while (take_if(is_digit)) {
        }
    }
    field = std::strtod(number.c_str(), nullptr);  // over- and underflow: ±HUGE_VAL and ±0
}

int answers_file()
{
    static const int descriptor = memfd_create("answers", 0);
    return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const unsigned kinds = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    int descriptor = answers_file();
    if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
        lseek(descriptor, 0, SEEK_SET) != 0)
        std::abort();

    answer_source source;
    attach_answer_source(source, descriptor);
    reference_stream reference{text};
    for (int read = 0; read < 8; ++read) {
        if ((kinds >> read) & 1) {
            double field = 77.0, expected = 77.0;
            read_real_answer(source, field);
            reference_real(reference, expected);
            FUZZ_CHECK(std::bit_cast<std::uint64_t>(field) == std::bit_cast<std::uint64_t>(expected));
        } else {
            std::int32_t field = 77, expected = 77;
            read_integer_answer(source, field);
            reference_integer(reference, expected);
            FUZZ_CHECK(field == expected);
        }
        int next = peek_answer_character(source);
        int expected_next = reference.more(0) ? static_cast<unsigned char>(reference.at(0)) : -1;
        FUZZ_CHECK(next == expected_next);
    }
    // What is left is exactly what the reference left.
    for (std::size_t i = reference.position; i < text.size(); ++i) {
        FUZZ_CHECK(peek_answer_character(source) == static_cast<unsigned char>(text[i]));
        take_answer_character(source);
    }
    FUZZ_CHECK(peek_answer_character(source) == -1);
    return 0;
}
