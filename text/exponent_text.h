/*
 * Builds at compile time a table of five-character exponent texts "e±ddd" for −330 to 330.
 * write_exponent copies from that table and writes the digits one by one outside its range.
 */
#pragma once

#include <array>
#include <cstring>

namespace sdof_frf {

// "e-330" to "e+330": every exponent of a double's text and a little beyond.
inline constexpr int smallest_tabled_exponent = -330, largest_tabled_exponent = 330;

constexpr std::array<std::array<char, 5>, largest_tabled_exponent - smallest_tabled_exponent + 1> make_exponent_texts()
{
    std::array<std::array<char, 5>, largest_tabled_exponent - smallest_tabled_exponent + 1> texts{};
    for (int exponent = smallest_tabled_exponent; exponent <= largest_tabled_exponent; ++exponent) {
        int magnitude = exponent < 0 ? -exponent : exponent;
        // Index 0 holds −330. Exponent −5 has magnitude 5, so its entry is "e-005", stored at
        // index 325.
        texts[exponent - smallest_tabled_exponent] = {'e', exponent < 0 ? '-' : '+',
                                                      static_cast<char>('0' + magnitude / 100),
                                                      static_cast<char>('0' + magnitude / 10 % 10),
                                                      static_cast<char>('0' + magnitude % 10)};
    }
    return texts;
}

inline constexpr auto exponent_texts = make_exponent_texts();

// The exponent part on the template "e+000": three digits at least. Returns the end.
inline char* write_exponent(int exponent, char* out)
{
    // Any exponent in the table's range costs one five-byte copy.
    if (exponent >= smallest_tabled_exponent && exponent <= largest_tabled_exponent) {
        std::memcpy(out, exponent_texts[exponent - smallest_tabled_exponent].data(), 5);
        return out + 5;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    // Negating in unsigned arithmetic keeps the most negative int from overflowing.
    unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    // Magnitudes of 1000 and above get a leading digit before the last three, so 1234 gives
    // "e+1234".
    if (magnitude >= 1000) {
        *out++ = static_cast<char>('0' + magnitude / 1000);
        magnitude %= 1000;
    }
    *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    // The returned pointer lies past the last character written, 5 or more characters on.
    return out;
}

}  // namespace sdof_frf
