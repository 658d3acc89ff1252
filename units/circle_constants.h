#pragma once

namespace sdof_frf {

// π as the two-argument arctangent of +0 and −1 gives it, the double nearest to π
// (0x1.921fb54442d18p+1), and its exact double.
inline constexpr double pi = 3.141592653589793;
inline constexpr double two_pi = pi + pi;

}  // namespace sdof_frf
