#pragma once

#include "core/rendering/heatmap_cells.h"
#include "core/rendering/heatmap_coverage.h"

#include <QImage>
#include <cstdint>
#include <vector>

namespace divuzez {

// A colour as QPainter stores it in a premultiplied ARGB32 image: each
// channel times alpha / 255, rounded to nearest.
uint32_t premultiply_like_painter(const HeatmapRgba& color);

// Paints the cells of the visible samples into `image` (premultiplied ARGB32,
// of the scene's size) with the same pixels as one QPainter::fillRect per cell
// in painting order (column by column, top to bottom within a column,
// source-over, clipped to the image) would give.
//
// `colors` holds one premultiplied colour per visible sample in the order of
// HeatmapCells::index; 0 means the sample paints nothing. The image is walked
// row by row, and each row receives the cells that cover it in their painting
// order: every pixel sees the same blends in the same order as with the
// painter, while memory is visited sequentially instead of a cell at a time
// down the whole picture.
void compose_heatmap(QImage& image, const HeatmapCells& cells, int cell_size,
                     const std::vector<uint32_t>& colors);

} // namespace divuzez
