#pragma once

#include "core/rendering/heatmap_scene.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace divuzez {

// Where a heatmap paints: the one-foot sample lattice of a scene, the screen
// cell of every sample, and which samples lie inside the zone. Only the
// samples whose cell reaches into the picture are kept, so a zoomed-in view
// costs no more than what it shows.
//
// Inside-ness is decided per lattice row from the polygon's edge crossings,
// with exactly the comparisons and arithmetic of `point_inside_polygon`, so it
// agrees with that function sample for sample.
class HeatmapCells {
public:
    static std::optional<HeatmapCells> build(const HeatmapScene& scene);

    // Visible sample index ranges [first, last) into the lattice.
    size_t first_column() const { return first_column_; }
    size_t last_column() const { return last_column_; }
    size_t first_row() const { return first_row_; }
    size_t last_row() const { return last_row_; }

    double x(size_t column) const { return lattice_.xs[column]; }
    double y(size_t row) const { return lattice_.ys[row]; }
    const std::vector<double>& xs() const { return lattice_.xs; }
    const std::vector<double>& ys() const { return lattice_.ys; }
    int screen_x(size_t column) const { return screen_x_[column]; }
    int screen_y(size_t row) const { return screen_y_[row]; }
    size_t column_count() const { return last_column_ - first_column_; }
    size_t row_count() const { return last_row_ - first_row_; }
    size_t visible_count() const { return column_count() * row_count(); }

    // Index of a visible sample in row-major order over the visible samples.
    size_t index(size_t column, size_t row) const {
        return (row - first_row_) * column_count() + (column - first_column_);
    }
    bool inside(size_t column, size_t row) const { return inside_[index(column, row)] != 0; }
    // One flag per visible sample, in the order of index().
    const std::vector<uint8_t>& inside_flags() const { return inside_; }

private:
    void mark_inside(const std::vector<QPointF>& outline);

    HeatmapLattice lattice_;
    std::vector<int> screen_x_;
    std::vector<int> screen_y_;
    size_t first_column_ = 0;
    size_t last_column_ = 0;
    size_t first_row_ = 0;
    size_t last_row_ = 0;
    std::vector<uint8_t> inside_; // row-major over the visible samples
};

} // namespace divuzez
