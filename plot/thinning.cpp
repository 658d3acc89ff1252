/*
 * Chooses which lines of a long run a panel draws, so that each stretch keeps its extremes and its
 * first gap while the rest are dropped. Lines go into equal consecutive buckets, and each bucket
 * gives its first line and, for every column, its lowest, highest and first non-finite line.
 */
#include "plot/thinning.h"

#include <algorithm>
#include <cmath>

namespace sdof_frf {

std::vector<std::size_t> lines_to_draw(const std::vector<const std::vector<double>*>& columns,
                                       std::size_t line_count, std::size_t buckets)
{
    std::vector<std::size_t> kept;
    // Up to four lines per bucket, everything is drawn; with plot_buckets that is 16000 lines.
    if (line_count <= 4 * buckets) {
        for (std::size_t line = 0; line < line_count; ++line) kept.push_back(line);
        return kept;
    }
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        // Multiplying before dividing spreads the remainder, so 20003 lines in 4000 buckets give
        // buckets of 5 or 6 lines.
        std::size_t first = line_count * bucket / buckets, end = line_count * (bucket + 1) / buckets;
        std::size_t start = kept.size();
        kept.push_back(first);
        for (const std::vector<double>* column : columns) {
            // Here end means not found yet, and the strict comparisons keep the earliest of tied
            // extremes.
            std::size_t smallest = end, largest = end, undefined = end;
            for (std::size_t line = first; line < end; ++line) {
                double value = (*column)[line];
                if (!std::isfinite(value)) {
                    if (undefined == end) undefined = line;
                    continue;
                }
                if (smallest == end || value < (*column)[smallest]) smallest = line;
                if (largest == end || value > (*column)[largest]) largest = line;
            }
            for (std::size_t line : {smallest, largest, undefined})
                if (line != end) kept.push_back(line);
        }
        // Only this bucket's share is sorted and deduplicated; since the buckets follow each
        // other, the whole list still rises.
        std::sort(kept.begin() + start, kept.end());
        kept.erase(std::unique(kept.begin() + start, kept.end()), kept.end());
    }
    // The grid's last line is always drawn, so the curve reaches its end.
    if (kept.back() != line_count - 1) kept.push_back(line_count - 1);
    return kept;
}

}  // namespace sdof_frf
