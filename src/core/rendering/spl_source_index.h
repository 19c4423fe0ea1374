#pragma once

#include "core/rendering/spl_scene.h"

#include <cstdint>
#include <vector>

namespace divuzez {

// A speaker with everything that does not depend on the sample worked out once.
struct SplPreparedSource {
    double x = 0.0;
    double y = 0.0;
    double drop = 0.0;
    // 10^((sensitivity + 10 log10 power) / 10): the on-axis power at 1 m.
    double gain = 0.0;
    // The off-axis loss -6 (2 theta / dispersion)^2 dB with theta in degrees,
    // rewritten as -loss_per_rad2 * theta^2 with theta in radians.
    double loss_per_rad2 = 0.0;
    uint32_t group = 0;
};

// Speakers of one drop and one dispersion: their power per unit gain is one
// function of the squared horizontal distance.
struct SplSourceGroup {
    double drop = 0.0;
    double loss_per_rad2 = 0.0;

    bool operator==(const SplSourceGroup&) const = default;
};

struct SplBox {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// 10^(L / 10) of `spl_source_level` per unit gain at a squared horizontal
// distance u (ft^2), and its slope d/du.
//
// It is convex and falling in u wherever the 0.1 m floor of the distance is
// not reached: 1 / (u + drop^2) is convex and falling; the off-axis factor
// exp(-c atan(sqrt(u) / drop)^2) is a convex falling function of
// atan(sqrt(v))^2, which is concave in v (its slope atan(sqrt v) / (sqrt v
// (1 + v)) falls), and capping it below keeps it convex; a product of
// positive, falling, convex functions is convex. The map's far part rests on
// this (spl_tile_solver.h).
struct SplPowerSlope {
    double power = 0.0;
    double slope = 0.0;
};
SplPowerSlope spl_unit_power(const SplSourceGroup& group, double u);
double spl_source_power(const SplPreparedSource& source, double u);
// The squared horizontal distance at and beyond which the 0.1 m floor can
// never apply, whatever the drop.
double spl_convex_from_ft2();

// Where one speaker stands in the cut a tile's far field is summed over: by
// itself, exactly, or in a cell paired with a block of tiles of
// `block_level` holding the tile (spl_tile_solver.h).
struct SplSlot {
    enum class Kind : uint8_t { Exact, Speaker, Cell };
    Kind kind = Kind::Exact;
    int level = 0;
    int64_t column = 0;
    int64_t row = 0;
    int block_level = 0;

    bool operator==(const SplSlot&) const = default;
};

// Per group, what a cell's far share needs of its speakers: the summed gain
// and the gain-weighted first and second moments of their positions about
// the cell's centre.
struct SplCellMoments {
    uint32_t group = 0;
    double gain = 0.0;
    double first_x = 0.0;
    double first_y = 0.0;
    double second = 0.0;
};

// The speakers of a scene prepared once, in groups, and sorted into a
// quadtree of fixed square cells (`cell_ft` at level 0, doubling per level,
// anchored at the scene's grid origin). Which cells and speakers a tile sums
// how depends only on the geometry (the cut, SplTileSolver::slot_regions).
class SplSourceIndex {
public:
    // With `tree` false only the speakers, their groups and the cell geometry
    // are prepared; build_tree() adds the rest when it is needed.
    SplSourceIndex(const SplScene& scene, double cell_ft, bool tree = true);
    void build_tree();

    const std::vector<SplPreparedSource>& sources() const { return sources_; }
    const std::vector<SplSourceGroup>& groups() const { return groups_; }
    // The group a speaker of these values falls in; false when none fits.
    bool group_of(const SplPreparedSource& source, uint32_t& group) const;

    struct Cell {
        int level = 0;
        int64_t column = 0;
        int64_t row = 0;
        uint32_t first_child = 0;
        uint32_t child_count = 0;
        // The cell's speakers: a run of sorted_sources().
        uint32_t first_source = 0;
        uint32_t source_count = 0;
        // Its moments, one entry per group present: a run of moments().
        uint32_t first_moment = 0;
        uint32_t moment_count = 0;
        // cell_box() and cell_diagonal() of the cell, kept for the cut.
        SplBox box;
        double diagonal = 0.0;
    };
    const std::vector<Cell>& cells() const { return cells_; }
    // The cells at the top level come first, each the root of its part of the tree.
    uint32_t top_count() const { return top_count_; }
    const std::vector<uint32_t>& sorted_sources() const { return sorted_; }
    const std::vector<SplCellMoments>& moments() const { return moments_; }

    SplBox cell_box(int level, int64_t column, int64_t row) const;
    int top_level() const { return top_level_; }
    // The level-0 cell a position falls in.
    int64_t cell_column(double x) const { return cell_coordinate(x, origin_x_); }
    int64_t cell_row(double y) const { return cell_coordinate(y, origin_y_); }

    // Rules of the cut: a cell is summed as a whole for a box of samples when
    // it lies at least (cell diagonal + box diagonal) / opening away from it;
    // a speaker by itself when it lies at least box diagonal / opening away.
    // Far always means beyond spl_convex_from_ft2(). An opening of 0 sums
    // every speaker exactly.
    bool cell_is_far(int level, int64_t column, int64_t row, const SplBox& box, double box_diagonal,
                     double opening) const;
    static bool cell_is_far(const Cell& cell, const SplBox& box, double box_diagonal,
                            double opening);
    double cell_diagonal(int level) const;
    static bool speaker_is_far(const SplPreparedSource& source, const SplBox& box,
                               double box_diagonal, double opening);

    static SplPreparedSource prepare(const SplSource& source);

private:
    int64_t cell_coordinate(double value, double origin) const;
    void build_cells();

    double origin_x_ = 0.0;
    double origin_y_ = 0.0;
    double cell_ft_ = 1.0;
    int top_level_ = 0;
    std::vector<SplPreparedSource> sources_;
    std::vector<SplSourceGroup> groups_;
    std::vector<int64_t> columns_; // level-0 cell of each source
    std::vector<int64_t> rows_;
    std::vector<uint32_t> sorted_;
    std::vector<Cell> cells_;
    std::vector<SplCellMoments> moments_;
    uint32_t top_count_ = 0;
    bool tree_built_ = false;
};

} // namespace divuzez
