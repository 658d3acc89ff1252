#include "fitting/mode_fit.h"

#include <cmath>

#include "fitting/frf_fit.h"
#include "text/message_number.h"

namespace sdof_frf {

namespace {

// Modes closer than this many half-power bandwidths of the wider are each warned of the other.
constexpr double close_bandwidths = 1.5;

}  // namespace

std::vector<mode_fit> fit_modes(const measured_values& data, const modes_request& request)
{
    const mode_search search =
        find_mode_bands(data, request.fit.function, request.most, request.fit.from, request.fit.to);
    std::vector<mode_fit> modes;
    for (const mode_band& band : search.bands) {
        fit_request each = request.fit;
        each.from = band.from_hz;
        each.to = band.to_hz;
        each.with_residuals = true;
        modes.push_back({band, fit_frf(data, each)});
    }
    for (std::size_t i = 0; i < modes.size(); ++i) {
        for (std::size_t j = 0; j < modes.size(); ++j) {
            if (i == j || !modes[i].fit.failure.empty() || !modes[j].fit.failure.empty()) continue;
            const fit_result& a = modes[i].fit;
            const fit_result& b = modes[j].fit;
            const double wider = std::fmax(2.0 * a.damping_ratio.value * a.natural_frequency.value,
                                           2.0 * b.damping_ratio.value * b.natural_frequency.value);
            if (std::fabs(a.natural_frequency.value - b.natural_frequency.value) < close_bandwidths * wider)
                modes[i].fit.warnings.push_back(
                    "another mode stands within 1.5 half-power bandwidths, at " + text_with_digits(b.natural_frequency.value, 6) +
                    " Hz: the two are fitted apart, and each may pull the other's estimates");
        }
    }
    return modes;
}

}  // namespace sdof_frf
