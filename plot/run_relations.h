#pragma once

#include <array>
#include <complex>
#include <optional>

#include "plot/result_reading.h"
#include "results/function_catalogue.h"

namespace sdof_frf {

// What binds the files of one run to each other, so that files of two runs on one grid are
// not drawn as one: the seven functions follow from each other (compliance times dynamic
// stiffness is 1, mobility is iω times compliance, accelerance iω times mobility, impedance and
// apparent mass the inverses of mobility and accelerance, compliance the non-dimensional
// compliance over the static stiffness), and each complex file agrees with its magnitude-phase
// file.
//
// Seven digits allow a relative difference of 2e-6: each printed value is within 5e-7 of its
// own, and no relation here joins more than three of them, except the static stiffness, which
// joins four (2e-6 and the second-order terms of four roundings, below 1e-11). Between
// functions, a relation is checked at points whose frequency and non-dimensional compliance
// lie within 1e-30 to 1e30 in magnitude, where its values are finite and lie there too:
// beyond that a valid run may have lost accuracy in its own arithmetic (overflow leaves zeros,
// infinities or NaNs; underflow would not show). Where one side is NaN or infinite, the other
// may not be an ordinary value there. A complex file's NaN is its magnitude's NaN everywhere.
struct run_relations {
    bool has_static_stiffness = false;
    std::complex<double> static_stiffness;  // non-dimensional compliance over compliance, at the first point it is known
};

// The two files of a relation that does not hold at a point.
struct broken_relation {
    output_slot first, second;
};

// Checks a point of a run whose result files hold the functions `present`.
std::optional<broken_relation> check_run_relations(const result_point& point,
                                                   const std::array<bool, transfer_function_count>& present,
                                                   run_relations& relations);

}  // namespace sdof_frf
