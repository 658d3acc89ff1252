#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "fitting/fit_result.h"

namespace sdof_frf {

// Where a measurement's modes stand, each with the band it is fitted in.
//
// The peaks are those of the receptance-like magnitude g = |H| (1/|H| for the inverse
// functions, whose resonances are dips). The noise is told from the data itself: the second
// differences of g, g[i+1] − 2g[i] + g[i−1], take out what is smooth, and their median
// absolute value over 0.6745·√6 is the standard deviation σ of g's noise (a peak or two moves
// the median little). Where the noise grows with |H| (an averaged H1 estimate's: ln|Δ²g| rises
// with ln g, the least-squares slope over 0.5, where added noise gives about 0 and noise in
// proportion to |H| about 1), the same of ln g gives its relative deviation σ instead; beside a
// peak σ is the larger of that and the same median over the 32 points either side (noise that
// varies along the frequencies, as added noise does seen through an inverse). A local maximum
// is a peak where it stands clear of that noise: its prominence — its height above the higher
// of the lowest points between it and the nearest higher point (or the band's end) on either
// side, in g or in ln g — is at least 8σ, and at least 1e-9 of its height (clean data). Two
// peaks are told apart where such a dip lies between them; closer ones are one peak. `most`
// keeps the clearest (the most prominent).
//
// Each peak's band: two half-power bandwidths either side (the bandwidth from where g falls
// below its peak over √2 on each side, or twice the side found), never past the lowest point
// between it and a neighbouring peak, nor past the data or the search's limits.
struct mode_band {
    std::size_t peak = 0;      // its index in the data
    double peak_hz = 0.0;
    double bandwidth_hz = 0.0; // half-power, as the data shows it
    double from_hz = 0.0, to_hz = 0.0;
};

struct mode_search {
    std::vector<mode_band> bands;  // in rising frequency
    double noise = 0.0;            // σ of g
};

mode_search find_mode_bands(const measured_values& data, transfer_function function, std::optional<std::size_t> most,
                            std::optional<double> from, std::optional<double> to);

}  // namespace sdof_frf
