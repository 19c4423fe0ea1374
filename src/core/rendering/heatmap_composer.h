#pragma once

#include "core/rendering/heatmap_cells.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace divuzez {

// Writes every pixel of `image` (premultiplied ARGB32, of the scene's size):
// the same pixels as one QPainter::fillRect per cell on a transparent image,
// in painting order (column by column, top to bottom within a column,
// source-over, clipped to the image), would give.
//
// `colors` holds one premultiplied colour per visible sample in the order of
// HeatmapCells::index; 0 means the sample paints nothing. Every pixel gets
// the same blends in the same order as with the painter, but each distinct
// blend chain is worked out once: along a row of the image, a pixel is
// covered by one, two or (zoomed far out) more sample columns, so for each
// distinct set of covering sample rows the one- and two-column colours of
// every column are blended, four at a time, and the row is written from
// them. A row covered by the same sample rows as the row above is a copy.
void compose_heatmap(QImage& image, const HeatmapCells& cells, int cell_size,
                     const std::vector<uint32_t>& colors);

} // namespace divuzez
