#include "core/rendering/heatmap_composer.h"

#include <algorithm>

namespace divuzez {

namespace {

// Each channel of `pixel` times a / 255, with the painter's rounding.
inline uint32_t byte_mul(uint32_t pixel, uint32_t a) {
    uint32_t rb = (pixel & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((pixel >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return ag | rb;
}

// For every image row y, the visible sample rows [first, last) whose cells
// cover it, counted from the first visible row.
struct RowCover {
    std::vector<uint32_t> first;
    std::vector<uint32_t> last;
};

RowCover row_covers(const HeatmapCells& cells, int height, int cell) {
    const size_t begin = cells.first_row();
    const size_t end = cells.last_row();
    RowCover cover;
    cover.first.resize(static_cast<size_t>(height));
    cover.last.resize(static_cast<size_t>(height));
    size_t first = begin;
    size_t last = begin;
    for (int y = 0; y < height; ++y) {
        // Origins do not decrease, so both ends only move forward.
        while (last < end && cells.screen_y(last) <= y)
            ++last;
        while (first < last && static_cast<long long>(cells.screen_y(first)) + cell <= y)
            ++first;
        cover.first[static_cast<size_t>(y)] = static_cast<uint32_t>(first - begin);
        cover.last[static_cast<size_t>(y)] = static_cast<uint32_t>(last - begin);
    }
    return cover;
}

} // namespace

uint32_t premultiply_like_painter(const HeatmapRgba& color) {
    const auto alpha = static_cast<uint32_t>(std::clamp(color.alpha, 0, 255));
    const auto scaled = [alpha](int channel) {
        return (static_cast<uint32_t>(std::clamp(channel, 0, 255)) * alpha + 127) / 255;
    };
    return (alpha << 24) | (scaled(color.red) << 16) | (scaled(color.green) << 8) |
           scaled(color.blue);
}

void compose_heatmap(QImage& image, const HeatmapCells& cells, int cell_size,
                     const std::vector<uint32_t>& colors) {
    if (cells.visible_count() == 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const RowCover down = row_covers(cells, height, cell_size);
    const size_t columns = cells.column_count();
    // Clipped pixel span [from, to) of every visible sample column.
    std::vector<int> from(columns);
    std::vector<int> to(columns);
    for (size_t c = 0; c < columns; ++c) {
        const long long x = cells.screen_x(cells.first_column() + c);
        from[c] = static_cast<int>(std::max(x, 0LL));
        to[c] = static_cast<int>(std::min(x + cell_size, static_cast<long long>(width)));
    }
    for (int y = 0; y < height; ++y) {
        const uint32_t row_first = down.first[static_cast<size_t>(y)];
        const uint32_t row_last = down.last[static_cast<size_t>(y)];
        if (row_first == row_last)
            continue;
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // Cells in painting order (column by column, top to bottom), each
        // blended over its span of this image row.
        for (size_t c = 0; c < columns; ++c) {
            const uint32_t* cell = colors.data() + row_first * columns + c;
            for (uint32_t r = row_first; r < row_last; ++r, cell += columns) {
                const uint32_t color = *cell;
                if ((color >> 24) == 0)
                    continue;
                const uint32_t inverse = 255 - (color >> 24);
                for (int x = from[c]; x < to[c]; ++x)
                    line[x] = color + byte_mul(line[x], inverse);
            }
        }
    }
}

} // namespace divuzez
