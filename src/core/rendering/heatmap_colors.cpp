#include "core/rendering/heatmap_colors.h"

#include <array>
#include <bit>
#include <cmath>

namespace divuzez {

namespace {

struct RampStop {
    double quality;
    HeatmapRgba color;
};

constexpr std::array<RampStop, 4> RAMP = {{
    {0.0, {220, 50, 50, 160}},
    {0.4, {230, 160, 30, 160}},
    {0.7, {200, 220, 50, 140}},
    {1.0, {40, 190, 80, 120}},
}};

// A quality as the ramp reads it: within [0, 1], not a number as 0.
double ramp_quality(double quality) {
    return std::isnan(quality) ? 0.0 : std::clamp(quality, 0.0, 1.0);
}

int channel(int from, int to, double t) {
    return static_cast<int>(from + (to - from) * t);
}

// The premultiplied ramp colour of any quality in [0, 1], found by table
// instead of interpolation. Within a ramp segment every channel is a
// monotonic function of the quality (each floating-point step rounds
// monotonically), so the ramp is a few hundred constant pieces. The pieces
// are found once by bisecting between neighbouring doubles with
// heatmap_color itself, which makes the table agree with it to the bit; a
// bucket index on top finds a quality's piece in a step or two.
class PainterColorTable {
public:
    PainterColorTable() {
        double start = 0.0;
        for (size_t segment = 0; segment + 1 < RAMP.size(); ++segment) {
            const double end = RAMP[segment + 1].quality;
            while (start <= end) {
                const uint32_t color = painter_color(start);
                const double last = last_with_color(start, end, color);
                starts_.push_back(start);
                colors_.push_back(color);
                start = std::nextafter(last, 2.0);
            }
        }
        // The first piece of every bucket [b / BUCKETS, (b + 1) / BUCKETS):
        // the last one that starts at or below the bucket's start.
        first_piece_.resize(BUCKETS + 1);
        size_t piece = 0;
        for (size_t b = 0; b <= BUCKETS; ++b) {
            const double bucket_start = static_cast<double>(b) / BUCKETS;
            while (piece + 1 < starts_.size() && starts_[piece + 1] <= bucket_start)
                ++piece;
            first_piece_[b] = static_cast<uint32_t>(piece);
        }
    }

    // `quality` must lie in [0, 1].
    uint32_t color(double quality) const {
        // Scaling by a power of two is exact, so the bucket's start is at or
        // below the quality.
        size_t piece = first_piece_[static_cast<size_t>(quality * BUCKETS)];
        while (piece + 1 < starts_.size() && starts_[piece + 1] <= quality)
            ++piece;
        return colors_[piece];
    }

private:
    static constexpr size_t BUCKETS = 4096;

    static uint32_t painter_color(double quality) {
        return premultiply_like_painter(heatmap_color(quality));
    }

    // The largest quality in [from, to] with the colour of `from`. Between
    // non-negative doubles, the order of their bit patterns is their order.
    static double last_with_color(double from, double to, uint32_t color) {
        auto low = std::bit_cast<uint64_t>(from); // has the colour
        auto high = std::bit_cast<uint64_t>(to);
        if (painter_color(to) == color)
            return to;
        while (high - low > 1) { // high never has the colour
            const uint64_t middle = low + (high - low) / 2;
            if (painter_color(std::bit_cast<double>(middle)) == color)
                low = middle;
            else
                high = middle;
        }
        return std::bit_cast<double>(low);
    }

    std::vector<double> starts_;
    std::vector<uint32_t> colors_;
    std::vector<uint32_t> first_piece_;
};

const PainterColorTable& painter_color_table() {
    static const PainterColorTable table;
    return table;
}

} // namespace

// A stop's own quality belongs to the segment below it.
HeatmapRgba heatmap_color(double quality) {
    const double q = ramp_quality(quality);
    const size_t segment =
        static_cast<size_t>(q > RAMP[1].quality) + static_cast<size_t>(q > RAMP[2].quality);
    const RampStop& from = RAMP[segment];
    const RampStop& to = RAMP[segment + 1];
    const double t = (q - from.quality) / (to.quality - from.quality);
    return {channel(from.color.red, to.color.red, t), channel(from.color.green, to.color.green, t),
            channel(from.color.blue, to.color.blue, t),
            channel(from.color.alpha, to.color.alpha, t)};
}

uint32_t heatmap_painter_color(double quality) {
    return painter_color_table().color(ramp_quality(quality));
}

std::vector<uint32_t> heatmap_sample_colors(const HeatmapCells& cells,
                                            const std::vector<double>& qualities) {
    const size_t count = cells.visible_count();
    std::vector<uint32_t> colors(count);
    const uint8_t* inside = cells.inside_flags().data();
    const PainterColorTable& table = painter_color_table();
    for (size_t i = 0; i < count; ++i)
        colors[i] = inside[i] ? table.color(ramp_quality(qualities[i])) : 0;
    return colors;
}

} // namespace divuzez
