#include "core/rendering/heatmap_composer.h"

#include "core/rendering/heatmap_blend.h"

#include <algorithm>
#include <cstring>

namespace divuzez {

namespace {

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

// Where each pixel of an image row takes its colour from, given the sample
// columns [first, last) that cover it, in a per-row table laid out as
//   0                              no column: transparent,
//   1 + [0, columns)               one column: its cells blended top to bottom,
//   1 + columns + [0, columns)     two columns c, c + 1: the above, then c + 1's,
//   1 + 2 * columns + [0, ...)     three columns or more, one entry per stretch.
struct RowSources {
    std::vector<uint32_t> slot;       // per pixel
    std::vector<uint32_t> wide_first; // per stretch of three columns or more
    std::vector<uint32_t> wide_last;
    bool uses_pairs = false; // also as the start of the wider stretches

    size_t table_size(size_t columns) const { return 1 + 2 * columns + wide_first.size(); }
};

RowSources row_sources(const Cover& across, size_t columns) {
    RowSources sources;
    sources.slot.resize(across.first.size());
    for (size_t x = 0; x < across.first.size(); ++x) {
        const uint32_t first = across.first[x];
        const uint32_t last = across.last[x];
        uint32_t& slot = sources.slot[x];
        if (last == first) {
            slot = 0;
        } else if (last - first == 1) {
            slot = 1 + first;
        } else if (last - first == 2) {
            slot = static_cast<uint32_t>(1 + columns + first);
            sources.uses_pairs = true;
        } else {
            sources.uses_pairs = true;
            if (x == 0 || across.first[x - 1] != first || across.last[x - 1] != last) {
                sources.wide_first.push_back(first);
                sources.wide_last.push_back(last);
            }
            slot = static_cast<uint32_t>(2 * columns + sources.wide_first.size());
        }
    }
    return sources;
}

} // namespace

void compose_heatmap(QImage& image, const HeatmapCells& cells, int cell_size,
                     const std::vector<uint32_t>& colors) {
    using heatmap_blend::over;
    const int width = image.width();
    const int height = image.height();
    const size_t line_bytes = static_cast<size_t>(width) * sizeof(uint32_t);
    const size_t columns = cells.column_count();
    if (columns == 0 || cells.row_count() == 0) {
        image.fill(0); // no sample reaches into the picture
        return;
    }
    const Cover down = covers(cells.row_count(), height, cell_size,
                              [&](size_t r) { return cells.screen_y(cells.first_row() + r); });
    const RowSources sources =
        row_sources(covers(columns, width, cell_size,
                           [&](size_t c) { return cells.screen_x(cells.first_column() + c); }),
                    columns);
    // The colours an image row draws from (see RowSources), rebuilt for
    // every distinct set of covering sample rows. Every entry is the chain
    // of blends the painter would make on those pixels, in its order; the
    // one- and two-column entries are blended four columns at a time.
    std::vector<uint32_t> table(sources.table_size(columns), 0);
    uint32_t* single = table.data() + 1;
    uint32_t* pair = single + columns;
    uint32_t* wide = pair + columns;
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
        const auto row = [&](uint32_t r) { return colors.data() + r * columns; };
        std::memcpy(single, row(row_first), columns * sizeof(uint32_t));
        for (uint32_t r = row_first + 1; r < row_last; ++r)
            over(single, single, row(r), columns);
        if (sources.uses_pairs && columns > 1) {
            over(pair, single, row(row_first) + 1, columns - 1);
            for (uint32_t r = row_first + 1; r < row_last; ++r)
                over(pair, pair, row(r) + 1, columns - 1);
        }
        for (size_t k = 0; k < sources.wide_first.size(); ++k) {
            uint32_t pixel = pair[sources.wide_first[k]];
            for (uint32_t c = sources.wide_first[k] + 2; c < sources.wide_last[k]; ++c) {
                for (uint32_t r = row_first; r < row_last; ++r)
                    pixel = over(pixel, row(r)[c]);
            }
            wide[k] = pixel;
        }
        const uint32_t* slot = sources.slot.data();
        for (int x = 0; x < width; ++x)
            line[x] = table[slot[x]];
    }
}

} // namespace divuzez
