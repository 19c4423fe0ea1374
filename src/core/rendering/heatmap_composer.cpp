#include "core/rendering/heatmap_composer.h"

#include <algorithm>
#include <cstring>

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

// For every pixel position along one axis, the visible samples [first, last)
// whose cells cover it, counted from the first visible sample. Cell origins
// do not decrease, so both ends only move forward.
struct Cover {
    std::vector<uint32_t> first;
    std::vector<uint32_t> last;
};

template <typename Origin> Cover covers(size_t count, int extent, int cell, Origin&& origin) {
    Cover cover;
    cover.first.resize(static_cast<size_t>(extent));
    cover.last.resize(static_cast<size_t>(extent));
    size_t first = 0;
    size_t last = 0;
    for (int p = 0; p < extent; ++p) {
        while (last < count && origin(last) <= p)
            ++last;
        while (first < last && static_cast<long long>(origin(first)) + cell <= p)
            ++first;
        cover.first[static_cast<size_t>(p)] = static_cast<uint32_t>(first);
        cover.last[static_cast<size_t>(p)] = static_cast<uint32_t>(last);
    }
    return cover;
}

// Stretches of an image row covered by the same sample columns.
struct ColumnRuns {
    std::vector<uint32_t> first; // per run: covering columns [first, last)
    std::vector<uint32_t> last;
    std::vector<uint32_t> run_of; // per pixel: its run
};

ColumnRuns column_runs(const Cover& across) {
    ColumnRuns runs;
    runs.run_of.resize(across.first.size());
    for (size_t x = 0; x < across.first.size(); ++x) {
        if (x == 0 || across.first[x] != across.first[x - 1] ||
            across.last[x] != across.last[x - 1]) {
            runs.first.push_back(across.first[x]);
            runs.last.push_back(across.last[x]);
        }
        runs.run_of[x] = static_cast<uint32_t>(runs.first.size() - 1);
    }
    return runs;
}

} // namespace

void compose_heatmap(QImage& image, const HeatmapCells& cells, int cell_size,
                     const std::vector<uint32_t>& colors) {
    const int width = image.width();
    const int height = image.height();
    const size_t line_bytes = static_cast<size_t>(width) * sizeof(uint32_t);
    const size_t columns = cells.column_count();
    const Cover down = covers(cells.row_count(), height, cell_size,
                              [&](size_t r) { return cells.screen_y(cells.first_row() + r); });
    const ColumnRuns runs = column_runs(covers(columns, width, cell_size, [&](size_t c) {
        return cells.screen_x(cells.first_column() + c);
    }));
    // The colour of every run on the current image row.
    std::vector<uint32_t> run_colors(runs.first.size());
    const uint32_t* previous_line = nullptr;
    uint32_t previous_first = 0;
    uint32_t previous_last = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t row_first = down.first[static_cast<size_t>(y)];
        const uint32_t row_last = down.last[static_cast<size_t>(y)];
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        if (row_first == row_last) {
            std::memset(line, 0, line_bytes);
            continue;
        }
        // Image rows covered by the same sample rows are the same pixels.
        if (previous_line != nullptr && row_first == previous_first && row_last == previous_last) {
            std::memcpy(line, previous_line, line_bytes);
            continue;
        }
        previous_line = line;
        previous_first = row_first;
        previous_last = row_last;
        // Every pixel of a run receives the same cells in painting order
        // (column by column, top to bottom), each blended source-over onto
        // the transparent start.
        for (size_t k = 0; k < run_colors.size(); ++k) {
            const uint32_t column_first = runs.first[k];
            const uint32_t column_last = runs.last[k];
            if (column_last == column_first + 1 && row_last == row_first + 1) {
                run_colors[k] = colors[row_first * columns + column_first];
                continue;
            }
            // A run that adds one column to the run before it (where the next
            // column's cells begin to overlap) starts from that run's colour.
            // Blending onto a transparent pixel gives the colour itself.
            uint32_t pixel = 0;
            uint32_t c = column_first;
            if (k > 0 && runs.first[k - 1] == column_first && runs.last[k - 1] + 1 == column_last) {
                pixel = run_colors[k - 1];
                c = column_last - 1;
            }
            for (; c < column_last; ++c) {
                const uint32_t* cell = colors.data() + row_first * columns + c;
                for (uint32_t r = row_first; r < row_last; ++r, cell += columns) {
                    const uint32_t color = *cell;
                    if ((color >> 24) == 0)
                        continue;
                    pixel = pixel == 0 ? color : color + byte_mul(pixel, 255 - (color >> 24));
                }
            }
            run_colors[k] = pixel;
        }
        const uint32_t* run_of = runs.run_of.data();
        const uint32_t* run_color = run_colors.data();
        for (int x = 0; x < width; ++x)
            line[x] = run_color[run_of[x]];
    }
}

} // namespace divuzez
