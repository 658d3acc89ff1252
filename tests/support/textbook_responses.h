#pragma once
// The responses of a single-degree-of-freedom system from the textbook formulas, in extended
// precision: the tests' own arithmetic, independent of the program's.
#include <complex>

#include "results/function_catalogue.h"

namespace sdof_frf_test {

using complex = std::complex<long double>;

// The damping of the formulas: viscous (2iζr) or structural (iη).
struct textbook_damping {
    bool structural;
    long double value;  // ζ or η
};

// Transfer function `function` at frequency f of a system of stiffness k and natural frequency fn.
inline complex textbook_response(sdof_frf::transfer_function function, long double f, long double k, long double fn,
                                 textbook_damping damping)
{
    using sdof_frf::transfer_function;
    const long double two_pi = 6.283185307179586476925286766559L;
    const long double r = f / fn, omega = two_pi * f, omega_n = two_pi * fn;
    const long double loss = damping.structural ? damping.value : 2.0L * damping.value * r;
    const complex nd = 1.0L / complex(1.0L - r * r, loss);
    const complex compliance = nd / k;
    const complex mobility = complex(0.0L, omega) * compliance;
    const complex accelerance = -omega * omega * compliance;
    switch (function) {
    case transfer_function::nd_compliance: return nd;
    case transfer_function::compliance: return compliance;
    case transfer_function::dynamic_stiffness: return 1.0L / compliance;
    case transfer_function::mobility: return mobility;
    case transfer_function::mechanical_impedance: return 1.0L / mobility;
    case transfer_function::accelerance: return accelerance;
    case transfer_function::apparent_mass: return 1.0L / accelerance;
    case transfer_function::transmissibility: return complex(1.0L, loss) * nd;
    case transfer_function::relative_motion: return r * r * nd;
    case transfer_function::relative_displacement_per_base_acceleration: return -nd / (omega_n * omega_n);
    }
    return {};
}

}  // namespace sdof_frf_test
