#pragma once

#include <cmath>
#include <cstddef>

namespace sdof_frf {

// The points of one panel that can be drawn (both coordinates finite, after what its axes
// cannot show became NaN) and the box they span.
struct panel_extent {
    std::size_t drawable = 0;
    double x_low = 0.0, x_high = 0.0, y_low = 0.0, y_high = 0.0;
};

inline void include_point(panel_extent& extent, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (extent.drawable++ == 0) {
        extent.x_low = extent.x_high = x;
        extent.y_low = extent.y_high = y;
        return;
    }
    extent.x_low = x < extent.x_low ? x : extent.x_low;
    extent.x_high = x > extent.x_high ? x : extent.x_high;
    extent.y_low = y < extent.y_low ? y : extent.y_low;
    extent.y_high = y > extent.y_high ? y : extent.y_high;
}

}  // namespace sdof_frf
