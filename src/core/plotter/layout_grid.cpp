/*
 * Produces candidate points for a regular grid over a bounding box, either fitted to the box or
 * anchored on a given centre. Each builder works out its row and column counts as doubles, lets
 * too_many() reject the grid before memory is reserved, and only then casts the counts and fills
 * the vector. Some points may lie outside the box and none is tested against a zone's outline, so
 * the caller has to filter them.
 */
#include "core/plotter/layout_grid.h"

#include <cmath>

namespace divuzez::layout_grid {

namespace {

const double HEX_ROW_FACTOR = std::sqrt(3.0) / 2.0;

// Points along an extent that keep a quarter step from both ends, at least one.
double count_along(double extent, double step) {
    // An extent of 10 with step 4 gives floor(8 / 4) + 1 = 3 points spanning 8, which leaves 1, a
    // quarter step, at each end. An extent of 1 gives floor(-0.25) + 1 = 0, raised to 1.
    return std::max(1.0, std::floor((extent - step / 2.0) / step) + 1.0);
}

bool too_many(double columns, double rows) {
    // Written as a negated <= so that a NaN product, which fails every such comparison, counts as
    // too many.
    return !(columns * rows <= MAX_CANDIDATES);
}

} // namespace

std::optional<std::vector<QPointF>> square_in_box(const BoundingBox& box, double s) {
    const double width = box.max_x - box.min_x;
    const double height = box.max_y - box.min_y;
    const double columns = count_along(width, s);
    const double rows = count_along(height, s);
    if (too_many(columns, rows))
        return std::nullopt;
    const double start_x = box.min_x + (width - (columns - 1) * s) / 2.0;
    const double start_y = box.min_y + (height - (rows - 1) * s) / 2.0;
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(columns * rows));
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            points.emplace_back(start_x + c * s, start_y + r * s);
    }
    return points;
}

std::optional<std::vector<QPointF>> hex_in_box(const BoundingBox& box, double s) {
    const double width = box.max_x - box.min_x;
    const double height = box.max_y - box.min_y;
    const double row_height = s * HEX_ROW_FACTOR;
    const double columns = count_along(width, s);
    const double rows = count_along(height, row_height);
    if (too_many(columns, rows))
        return std::nullopt;
    const double start_x = box.min_x + (width - (columns - 1) * s) / 2.0;
    const double start_y = box.min_y + (height - (rows - 1) * row_height) / 2.0;
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(columns * rows));
    for (int r = 0; r < rows; ++r) {
        const double y = start_y + r * row_height;
        // The centring above ignores this shift. With a width of 10 and s = 4 the even rows sit at
        // 1, 5 and 9 from the left edge and the odd rows at 3, 7 and 11, the last one outside the
        // box.
        const double shift = r % 2 != 0 ? s / 2.0 : 0.0;
        for (int c = 0; c < columns; ++c)
            points.emplace_back(start_x + shift + c * s, y);
    }
    return points;
}

std::optional<std::vector<QPointF>> around_centre(const BoundingBox& box, QPointF centre, double s,
                                                  bool hex) {
    const double row_step = hex ? s * HEX_ROW_FACTOR : s;
    // With the centre 10 below the top edge and a row step of 4, ceil(2.5) + 1 = 4 rows go above
    // it.
    const double rows_above = std::ceil((centre.y() - box.min_y) / row_step) + 1.0;
    const double rows_below = std::ceil((box.max_y - centre.y()) / row_step) + 1.0;
    const double columns_left = std::ceil((centre.x() - box.min_x) / s) + 1.0;
    const double columns_right = std::ceil((box.max_x - centre.x()) / s) + 1.0;
    if (too_many(columns_left + columns_right + 1, rows_above + rows_below + 1))
        return std::nullopt;
    std::vector<QPointF> points;
    points.reserve(
        static_cast<size_t>((columns_left + columns_right + 1) * (rows_above + rows_below + 1)));
    for (int r = -static_cast<int>(rows_above); r <= static_cast<int>(rows_below); ++r) {
        const double y = centre.y() + r * row_step;
        // r % 2 is -1 for negative odd rows, so the test is against 0, not 1; otherwise the rows
        // above the centre would lose their shift.
        const double shift = hex && r % 2 != 0 ? s / 2.0 : 0.0;
        for (int c = -static_cast<int>(columns_left); c <= static_cast<int>(columns_right); ++c)
            points.emplace_back(centre.x() + shift + c * s, y);
    }
    return points;
}

} // namespace divuzez::layout_grid
