#pragma once

#include "core/geometry/geometry_utils.h"

#include <QPointF>
#include <optional>
#include <vector>

namespace divuzez::layout_grid {

// Refuses grids with more candidate points than this (a zone far too large
// for its spacing), before any point is made. This is the automatic layout's
// cap: the positions kept inside a zone are some of its candidates.
inline constexpr double MAX_CANDIDATES = 100'000;

// Candidate points of a regular grid over a zone's bounding box, spacing `s`
// in world units. Nothing when the grid would exceed MAX_CANDIDATES.

// Square grid centred in the box, column by column. Every outer point stays at
// least a quarter spacing inside the box; a box smaller than half a spacing
// gets one point at its centre.
std::optional<std::vector<QPointF>> square_in_box(const BoundingBox& box, double s);

// Hexagonal grid centred in the box, row by row, rows s·√3/2 apart, odd rows
// shifted right by s/2.
std::optional<std::vector<QPointF>> hex_in_box(const BoundingBox& box, double s);

// Grid with a point on `centre`, reaching one spare row and column beyond the
// box on every side, row by row; with `hex` the rows are s·√3/2 apart and odd
// rows (negative ones included) are shifted right by s/2.
std::optional<std::vector<QPointF>> around_centre(const BoundingBox& box, QPointF centre, double s,
                                                  bool hex);

} // namespace divuzez::layout_grid
