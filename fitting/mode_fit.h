#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fitting/fit_result.h"
#include "fitting/mode_search.h"

namespace sdof_frf {

// One mode of a measurement with several: its band and the fit of that band with residual
// terms (which take up the modes outside it), with the warnings of a single fit and, where
// another mode stands within 1.5 half-power bandwidths (2ζ·fn of the wider of the two), one
// that names it. Two such neighbours are fitted together over both their bands (two_mode_fit.h)
// where that fit is usable, never merged; a mode whose fit leaves structure in its residual is
// fitted again with a second mode beside it, kept where it explains more than noise could.
struct mode_fit {
    mode_band band;
    fit_result fit;
};

struct modes_request {
    fit_request fit;                   // the function, weights and errors; its band is each mode's own
    std::optional<std::size_t> most;   // the clearest N peaks; every one that stands clear when none
};

std::vector<mode_fit> fit_modes(const measured_values& data, const modes_request& request);

// The sum of the modes fitted (in rising fn) at f, in `function`: their terms in compliance form
// (A/D each), with the lower residual term of the lowest band's fit and the upper of the
// highest's where `with_outer_residuals`, carried into the function as each fit carries its own.
complex_value modes_value(const std::vector<const fit_result*>& modes, transfer_function function, double frequency,
                          bool with_outer_residuals);

}  // namespace sdof_frf
