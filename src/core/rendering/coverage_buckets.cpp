#include "core/rendering/coverage_buckets.h"

#include <algorithm>
#include <cmath>

namespace divuzez {

namespace {

// Relative slack on a coverage's reach: far above the rounding error of the
// quality's few floating-point operations, far below a sample spacing.
constexpr double REACH_SLACK = 1.0e-6;
constexpr unsigned MIN_SHIFT = 2; // blocks of 4 samples
constexpr unsigned MAX_SHIFT = 5; // blocks of 32 samples

// Index range [first, last) of the sorted values within [low, high],
// clipped to [from, to).
std::pair<size_t, size_t> index_range(const std::vector<double>& values, double low, double high,
                                      size_t from, size_t to) {
    const auto begin = values.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = values.begin() + static_cast<std::ptrdiff_t>(to);
    const auto first = std::lower_bound(begin, end, low);
    const auto last = std::upper_bound(first, end, high);
    return {static_cast<size_t>(first - values.begin()),
            static_cast<size_t>(last - values.begin())};
}

} // namespace

CoverageBuckets::CoverageBuckets(const HeatmapScene& scene, const HeatmapCells& cells)
    : xs_(cells.xs()), ys_(cells.ys()), pixels_per_foot_(scene.pixels_per_foot),
      first_column_(cells.first_column()), first_row_(cells.first_row()) {
    // Blocks about as wide as a typical coverage radius (samples are one foot
    // apart), a power of two so that a sample finds its block by shifting.
    double total_radius = 0.0;
    for (const HeatmapCoverage& c : scene.coverages)
        total_radius += c.radius_ft;
    const double mean_radius =
        scene.coverages.empty() ? 0.0 : total_radius / static_cast<double>(scene.coverages.size());
    shift_ = MIN_SHIFT;
    while (shift_ < MAX_SHIFT && static_cast<double>(size_t{2} << shift_) <= mean_radius)
        ++shift_;
    const size_t block = size_t{1} << shift_;

    const size_t columns = cells.last_column() - first_column_;
    const size_t rows = cells.last_row() - first_row_;
    bucket_columns_ = (columns + block - 1) / block;
    const size_t bucket_rows = (rows + block - 1) / block;
    const size_t bucket_count = bucket_columns_ * bucket_rows;

    struct Span {
        size_t first_bx, last_bx, first_by, last_by;
    };
    std::vector<Entry> coverages;
    std::vector<Span> spans;
    coverages.reserve(scene.coverages.size());
    spans.reserve(scene.coverages.size());
    std::vector<uint32_t> counts(bucket_count + 1, 0);
    for (const HeatmapCoverage& c : scene.coverages) {
        const double reach = c.radius_ft * pixels_per_foot_ * (1.0 + REACH_SLACK) +
                             REACH_SLACK * (std::abs(c.x) + std::abs(c.y) + 1.0);
        if (!std::isfinite(reach))
            continue;
        const auto [ci0, ci1] =
            index_range(xs_, c.x - reach, c.x + reach, first_column_, cells.last_column());
        const auto [ri0, ri1] =
            index_range(ys_, c.y - reach, c.y + reach, first_row_, cells.last_row());
        if (ci0 >= ci1 || ri0 >= ri1)
            continue;
        const Span span{(ci0 - first_column_) >> shift_, (ci1 - 1 - first_column_) >> shift_,
                        (ri0 - first_row_) >> shift_, (ri1 - 1 - first_row_) >> shift_};
        for (size_t bx = span.first_bx; bx <= span.last_bx; ++bx)
            for (size_t by = span.first_by; by <= span.last_by; ++by)
                ++counts[by * bucket_columns_ + bx + 1];
        coverages.push_back({c.x, c.y, c.radius_ft, reach * reach});
        spans.push_back(span);
    }
    for (size_t b = 0; b < bucket_count; ++b)
        counts[b + 1] += counts[b];
    starts_ = counts;
    entries_.resize(starts_.back());
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (size_t k = 0; k < coverages.size(); ++k) {
        const Span& span = spans[k];
        for (size_t bx = span.first_bx; bx <= span.last_bx; ++bx)
            for (size_t by = span.first_by; by <= span.last_by; ++by)
                entries_[next[by * bucket_columns_ + bx]++] = coverages[k];
    }
    if (starts_.empty())
        starts_.assign(1, 0);
}

} // namespace divuzez
