#include "fitting/mode_search.h"

#include <algorithm>
#include <cmath>

#include "fitting/frf_model.h"

namespace sdof_frf {

namespace {

// The prominence threshold in noise deviations, and the least relative prominence.
constexpr double clear_of_noise = 8.0;
constexpr double least_relative_prominence = 1e-9;
// The noise beside a peak: the second differences within this many points either side.
constexpr std::size_t local_reach = 32;
// |Δ²| of white noise of deviation σ has a median of 0.6745·√6·σ.
const double median_to_deviation = 1.0 / (0.6745 * std::sqrt(6.0));

double median_of(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct candidate {
    std::size_t index;
    double prominence;
};

}  // namespace

mode_search find_mode_bands(const measured_values& data, transfer_function function, std::optional<std::size_t> most,
                            std::optional<double> from, std::optional<double> to)
{
    mode_search found;
    // The points searched: those within the limits.
    std::size_t first = 0, last = data.frequency.size();
    while (first < last && from && data.frequency[first] < *from) ++first;
    while (last > first && to && data.frequency[last - 1] > *to) --last;
    if (last - first < 5) return found;
    const bool inverse = is_inverse_function(function);
    std::vector<double> g(data.frequency.size(), 0.0);
    for (std::size_t i = first; i < last; ++i) {
        const double magnitude = std::hypot(data.real[i], data.imag[i]);
        g[i] = inverse ? (magnitude > 0.0 ? 1.0 / magnitude : 0.0) : magnitude;
    }
    // The noise of g, and of ln g (noise in proportion to |H|, as an averaged H1 estimate has).
    std::vector<double> second_differences, log_second_differences;
    for (std::size_t i = first + 1; i + 1 < last; ++i) {
        second_differences.push_back(std::fabs(g[i + 1] - 2.0 * g[i] + g[i - 1]));
        if (g[i - 1] > 0.0 && g[i] > 0.0 && g[i + 1] > 0.0)
            log_second_differences.push_back(std::fabs(std::log(g[i + 1]) - 2.0 * std::log(g[i]) + std::log(g[i - 1])));
    }
    found.noise = median_of(second_differences) * median_to_deviation;
    // The slope of ln|Δ²g| over ln g, by least squares: near 0 for added noise, near 1 where it
    // grows with |H|.
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, n = 0.0;
    for (std::size_t i = first + 1; i + 1 < last; ++i) {
        const double d = second_differences[i - first - 1];
        if (!(g[i] > 0.0) || !(d > 0.0)) continue;
        const double x = std::log(g[i]), y = std::log(d);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        n += 1.0;
    }
    const double slope = n > 2.0 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0.0;
    const bool relative_noise = slope > 0.5;
    const double log_noise = median_of(log_second_differences) * median_to_deviation;
    // The noise beside point i, where it is larger than over the whole search (noise that varies
    // along the frequencies: a floor, a band of poor coherence, added noise seen through an
    // inverse): the same median over the second differences within local_reach points.
    std::vector<double> nearby;
    const auto local_noise = [&](std::size_t i, bool in_logarithm) {
        nearby.clear();
        const std::size_t low = std::max(first + 1, i > local_reach ? i - local_reach : 0);
        const std::size_t high = std::min(last - 1, i + local_reach + 1);
        for (std::size_t j = low; j < high; ++j) {
            if (!in_logarithm) nearby.push_back(second_differences[j - first - 1]);
            else if (g[j - 1] > 0.0 && g[j] > 0.0 && g[j + 1] > 0.0)
                nearby.push_back(std::fabs(std::log(g[j + 1]) - 2.0 * std::log(g[j]) + std::log(g[j - 1])));
        }
        return median_of(nearby) * median_to_deviation;
    };

    // Local maxima and their prominences. A peak is clear where the lowest point between it and
    // the nearest higher point lies deep enough below it on both sides: `floor` below g[i] by 8σ
    // (or by the factor e^(8σ) of ln g). The walk out from a maximum of the noise ends at the
    // first higher point or the first point that deep, a few points away; only a clear peak is
    // walked to its full prominence.
    std::vector<candidate> peaks;
    const auto floor_below = [&](std::size_t i, double noise) {
        return relative_noise ? g[i] * std::exp(-clear_of_noise * noise) : g[i] - clear_of_noise * noise;
    };
    const auto reaches = [&](std::size_t i, double floor) {
        bool left = false, right = false;
        for (std::size_t j = i; j-- > first && g[j] <= g[i] && !left;) left = g[j] <= floor;
        for (std::size_t j = i + 1; j < last && g[j] <= g[i] && !right; ++j) right = g[j] <= floor;
        return left && right;
    };
    for (std::size_t i = first + 1; i + 1 < last; ++i) {
        if (!(g[i - 1] < g[i]) || !(g[i + 1] <= g[i])) continue;
        // Clear of the record's noise, then (only then: the local median costs) of the noise beside it.
        if (!reaches(i, floor_below(i, relative_noise ? log_noise : found.noise)) ||
            !reaches(i, floor_below(i, local_noise(i, relative_noise))))
            continue;
        double left_min = g[i], right_min = g[i];
        for (std::size_t j = i; j-- > first && g[j] <= g[i];) left_min = std::min(left_min, g[j]);
        for (std::size_t j = i + 1; j < last && g[j] <= g[i]; ++j) right_min = std::min(right_min, g[j]);
        const double prominence = g[i] - std::max(left_min, right_min);
        if (prominence >= least_relative_prominence * g[i]) peaks.push_back({i, prominence});
    }
    std::sort(peaks.begin(), peaks.end(), [](const candidate& a, const candidate& b) { return a.prominence > b.prominence; });
    if (most && peaks.size() > *most) peaks.resize(*most);
    std::sort(peaks.begin(), peaks.end(), [](const candidate& a, const candidate& b) { return a.index < b.index; });

    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const std::size_t peak = peaks[k].index;
        // The lowest points between this peak and its neighbours: no band reaches past them.
        std::size_t lower = first, upper = last - 1;
        if (k > 0) lower = static_cast<std::size_t>(std::min_element(g.begin() + static_cast<long>(peaks[k - 1].index),
                                                                     g.begin() + static_cast<long>(peak)) - g.begin());
        if (k + 1 < peaks.size())
            upper = static_cast<std::size_t>(std::min_element(g.begin() + static_cast<long>(peak),
                                                              g.begin() + static_cast<long>(peaks[k + 1].index) + 1) - g.begin());
        const double half = g[peak] / std::sqrt(2.0);
        std::optional<double> low_side, high_side;
        for (std::size_t j = peak; j > lower; --j)
            if (g[j - 1] < half) {
                low_side = data.frequency[peak] - data.frequency[j - 1];
                break;
            }
        for (std::size_t j = peak; j < upper; ++j)
            if (g[j + 1] < half) {
                high_side = data.frequency[j + 1] - data.frequency[peak];
                break;
            }
        mode_band band;
        band.peak = peak;
        band.peak_hz = data.frequency[peak];
        band.bandwidth_hz = low_side && high_side ? *low_side + *high_side
                            : low_side            ? 2.0 * *low_side
                            : high_side           ? 2.0 * *high_side
                                                  : data.frequency[upper] - data.frequency[lower];
        band.from_hz = std::max(band.peak_hz - 2.0 * band.bandwidth_hz, data.frequency[lower]);
        band.to_hz = std::min(band.peak_hz + 2.0 * band.bandwidth_hz, data.frequency[upper]);
        found.bands.push_back(band);
    }
    return found;
}

}  // namespace sdof_frf
