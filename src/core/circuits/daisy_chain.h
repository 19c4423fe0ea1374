#pragma once

#include <QPointF>
#include <vector>

namespace divuzez {

// The order in which one cable visits `points`, starting at `start` (the
// head end) and ending at whichever point comes last: the nearest
// unvisited point each time, then improved by 2-opt moves (reversing a
// stretch of the chain whenever that shortens it) until no move helps.
// Returns indexes into `points`; ties keep the lower index, so the order
// depends only on the input.
std::vector<int> daisy_chain_order(QPointF start, const std::vector<QPointF>& points);

// Length of the open chain start → points[order[0]] → points[order[1]] → …,
// in the points' own units.
double chain_length(QPointF start, const std::vector<QPointF>& points,
                    const std::vector<int>& order);

} // namespace divuzez
