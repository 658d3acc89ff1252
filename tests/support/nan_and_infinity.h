#pragma once
// The values whose bit patterns the tests compare: infinities and the NaNs the program meets.
#include <bit>
#include <cstdint>
#include <limits>

namespace sdof_frf_test {

inline const double infinity = std::numeric_limits<double>::infinity();
inline const double quiet_nan = std::numeric_limits<double>::quiet_NaN();
// The NaN of an invalid operation such as 0/0: sign bit set, only the highest fraction bit.
inline const double default_nan = std::bit_cast<double>(std::uint64_t{0xfff8000000000000u});

inline std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }
inline bool same_bits(double a, double b) { return bits_of(a) == bits_of(b); }

}  // namespace sdof_frf_test
