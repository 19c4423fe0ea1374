#pragma once

#include <algorithm>

namespace divuzez {

// Coordinates beyond this are treated as lying at it when truncated, so that
// odd values from a file can never overflow an int.
inline constexpr double PAINT_COORDINATE_LIMIT = 1.0e9;

// A world or screen coordinate truncated toward zero to whole units, as the
// painters draw outlines, symbols and heatmap cells.
inline int truncate_coordinate(double value) {
    return static_cast<int>(std::clamp(value, -PAINT_COORDINATE_LIMIT, PAINT_COORDINATE_LIMIT));
}

} // namespace divuzez
