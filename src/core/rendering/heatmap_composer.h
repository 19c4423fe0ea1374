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
// HeatmapCells::index; 0 means the sample paints nothing. The image is walked
// row by row, and each row receives the cells that cover it in their painting
// order: every pixel sees the same blends in the same order as with the
// painter, while memory is visited sequentially instead of a cell at a time
// down the whole picture. A row covered by the same cells as the row above
// is a copy of it.
void compose_heatmap(QImage& image, const HeatmapCells& cells, int cell_size,
                     const std::vector<uint32_t>& colors);

} // namespace divuzez
