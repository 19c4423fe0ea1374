#pragma once

#include "core/rendering/heatmap_cells.h"

#include <cstdint>
#include <vector>

namespace divuzez {

// The speaker coverages of a heatmap sorted into square blocks of samples, so
// that a sample only visits the speakers that can reach its block instead of
// every speaker of the zone. A speaker is listed in every block that its
// coverage disc's bounding square touches, with a small safety margin: a
// speaker left out can only be one whose quality at every sample of the block
// is 0, so the best quality of each sample is exactly the one found by
// visiting all speakers.
class CoverageBuckets {
public:
    CoverageBuckets(const HeatmapScene& scene, const HeatmapCells& cells);

    // Best quality at the sample (column, row), as `heatmap_quality` over all
    // coverages of the scene would give it.
    double quality(size_t column, size_t row) const {
        const double x = xs_[column];
        const double y = ys_[row];
        const size_t bucket =
            ((row - first_row_) >> shift_) * bucket_columns_ + ((column - first_column_) >> shift_);
        double best = 0.0;
        for (uint32_t k = starts_[bucket]; k < starts_[bucket + 1]; ++k) {
            const Entry& e = entries_[k];
            const double dx = x - e.x;
            const double dy = y - e.y;
            if (dx * dx + dy * dy > e.reach_squared)
                continue;
            best = std::max(best, heatmap_quality(dx, dy, pixels_per_foot_, e.radius_ft));
        }
        return best;
    }

private:
    struct Entry {
        double x;
        double y;
        double radius_ft;
        double reach_squared; // beyond this squared distance the quality is surely 0
    };

    const std::vector<double>& xs_;
    const std::vector<double>& ys_;
    double pixels_per_foot_;
    size_t first_column_;
    size_t first_row_;
    unsigned shift_ = 3; // blocks of 2^shift_ x 2^shift_ samples
    size_t bucket_columns_ = 0;
    std::vector<uint32_t> starts_;
    std::vector<Entry> entries_;
};

} // namespace divuzez
