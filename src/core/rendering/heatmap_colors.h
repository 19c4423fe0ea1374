#pragma once

#include "core/rendering/heatmap_cells.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace divuzez {

// A colour of the quality ramp, channels 0 to 255.
struct HeatmapRgba {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;

    bool operator==(const HeatmapRgba&) const = default;
};

// The ramp colour of a quality (limited to 0 ... 1): red, orange, yellow,
// green, with each channel interpolated and truncated.
HeatmapRgba heatmap_color(double quality);

// A colour as QPainter stores it in a premultiplied ARGB32 image: each
// channel times alpha / 255, rounded to nearest.
inline uint32_t premultiply_like_painter(const HeatmapRgba& color) {
    const auto alpha = static_cast<uint32_t>(std::clamp(color.alpha, 0, 255));
    const auto scaled = [alpha](int channel) {
        return (static_cast<uint32_t>(std::clamp(channel, 0, 255)) * alpha + 127) / 255;
    };
    return (alpha << 24) | (scaled(color.red) << 16) | (scaled(color.green) << 8) |
           scaled(color.blue);
}

// premultiply_like_painter(heatmap_color(quality)), to the bit, by table.
uint32_t heatmap_painter_color(double quality);

// The premultiplied colour of every visible sample of `cells` (in the order
// of HeatmapCells::index) from its quality; 0, which paints nothing, for the
// samples outside the zone.
std::vector<uint32_t> heatmap_sample_colors(const HeatmapCells& cells,
                                            const std::vector<double>& qualities);

} // namespace divuzez
