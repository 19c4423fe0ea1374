#pragma once

#include "core/rendering/spl_far_term.h"
#include "core/rendering/spl_map.h"
#include "core/rendering/spl_near_sum.h"
#include "core/rendering/spl_source_index.h"

#include <algorithm>
#include <array>
#include <vector>

namespace divuzez {

// Computes the tiles of a map.
//
// Far part. For a speaker p and a sample x of the tile, u = |x - p|^2 lies
// between the nearest and farthest squared distances a and b between the
// speaker's cell (or the speaker itself) and a block of tiles holding the
// tile (or the tile itself). On [a, b] the power per unit gain phi(u) is
// convex (spl_source_index.h), so it lies below the secant through
// (a, phi(a)) and (b, phi(b)), and by at most
//     e = (b - a) (phi'(b) - phi'(a)) / 4
// (the gap between the secant and the two end tangents is largest where the
// tangents cross). The far part uses secant - e / 2, wrong by at most e / 2
// either way, times the gain. Being linear in u = |x - c|^2 - 2 (x - c).(p - c)
// + |p - c|^2 about a centre c, a whole cell sums through its gain and the
// moments of its speakers' positions into a quadratic in x, and a quadratic
// about a block's centre is the same quadratic about any of its tiles'
// centres: a term found for a block serves all of its tiles. The error
// shrinks with the square of the opening.
//
// The cut pairs blocks of tiles with cells of speakers. Blocks form a
// quadtree over the tile grid on the cells' lattice: a block of level l is
// 2^l x 2^l tiles, aligned as a cell of level l. Starting from the top, a
// pair is summed as a whole when the cell lies at least (cell diagonal +
// block diagonal) / opening away from the block; otherwise the block is split
// if it is not smaller than the cell (a block of level l has the side of a
// cell of level l + FINE_LEVELS), else the cell; a tile and a bottom
// cell that are not far apart sum each speaker by itself when it lies at
// least tile diagonal / opening away, and exactly at every sample
// otherwise. Every decision depends only on the pair, so one speaker's walk
// down the block quadtree alone (slot_regions) finds its slot at every tile,
// a far pair serving all the tiles of its block, and a block computed at
// once gives each tile what it would get alone.
//
// Tolerance. Every sample's error is at most far_half_width, and both its
// near power + far_low and its computed power - far_half_width are lower
// bounds of its exact sum, so
//     far_half_width <= tolerance * (the larger of the smallest of each)
// keeps every sample's power within the map's tolerance. A tile that fails is done
// again with the next, narrower opening, the last of which (0) sums every
// speaker exactly.
//
// Both lower bounds are at most the smallest exact power of the tile's
// samples, and a pass that sums the near speakers gives a ceiling of it: the
// smallest computed power + far_half_width. A later pass whose far
// half-width alone exceeds the tolerance of that ceiling fails whatever its
// near sums, so they are left out; its margin of failure is taken against
// the ceiling, which keeps it a lower bound of the true one. The tile ends
// with the rule the full check would give it.
//
// Which speakers are summed how at a tile depends only on the tile, its
// rule and where the speakers stand, so a full computation and an update by
// one speaker agree (spl_map_update.h).
class SplTileSolver {
public:
    // Tiles are about TILE_FT on a side (whole samples, MIN_TILE_SAMPLES to
    // MAX_TILE_SAMPLES of them). The speakers within a few tile diagonals are
    // summed at every sample, the rest per block: smaller tiles make the
    // first cheaper and the second dearer, and this side balances them on
    // ceiling-speaker layouts. On coarse grids a tile of fewer samples
    // leaves so little power exact that its far part needs narrow openings.
    static constexpr double TILE_FT = 12.0;
    static constexpr double MIN_TILE_SAMPLES = 5.0;
    static constexpr double MAX_TILE_SAMPLES = 12.0;
    static size_t tile_samples(double resolution_ft);
    // A full computation takes blocks of this level (2^level tiles a side)
    // one at a time: far terms of the block and its parts are shared by its
    // tiles.
    static constexpr int WORK_LEVEL = 3;
    // The speaker quadtree's cells go this many levels below a tile, so that
    // near a tile the speakers are summed in small cells (their terms shared
    // by every tile of the same shape of pair) rather than one by one.
    static constexpr int FINE_LEVELS = 2;
    // Openings of the cut by rule: the widest keeps the far part cheap, the
    // tolerance check decides whether a tile may use it.
    static constexpr std::array<double, 7> OPENINGS{0.5, 0.4, 0.3, 0.2, 0.15, 0.1, 0.0};

    SplTileSolver(const SplScene& scene, const SplSourceIndex& index, SplMap& map);

    size_t tile_count() const { return tile_columns_ * tile_rows_; }
    SplBox tile_box(size_t tile) const;
    // The blocks a full computation takes one at a time.
    size_t work_count() const;
    bool tile_has_inside(size_t tile) const;
    // The samples of a tile: their index into the map and their offset from
    // the tile's centre.
    template <typename Visit> void for_each_sample(size_t tile, Visit&& visit) const {
        const size_t c0 = (tile % tile_columns_) * tile_samples_;
        const size_t r0 = (tile / tile_columns_) * tile_samples_;
        const size_t c1 = std::min(c0 + tile_samples_, map_.columns);
        const size_t r1 = std::min(r0 + tile_samples_, map_.rows);
        const double cx = 0.5 * (scene_.sample_x(c0) + scene_.sample_x(c1 - 1));
        const double cy = 0.5 * (scene_.sample_y(r0) + scene_.sample_y(r1 - 1));
        for (size_t row = r0; row < r1; ++row)
            for (size_t column = c0; column < c1; ++column)
                visit(row * map_.columns + column, scene_.sample_x(column) - cx,
                      scene_.sample_y(row) - cy);
    }

    // Computes a tile from scratch (its samples' near power, its far part,
    // its rule and its levels).
    void solve(size_t tile);
    // Computes every tile of a work block so, each exactly as solve() would;
    // returns how many tiles it holds.
    size_t solve_work(size_t work);
    // The slots the cut gives one speaker at every tile, the same answers as
    // the walk of a full computation whatever the other speakers: each
    // region is a block whose tiles all have `slot` (a cell's slot names the
    // block's level; a speaker's or an exact one is a single tile).
    struct SlotRegion {
        SplSlot slot;
        int level = 0;
        size_t column = 0;
        size_t row = 0;
    };
    std::vector<SlotRegion> slot_regions(const SplPreparedSource& source, double opening) const;
    // The tiles of a block, by index.
    template <typename Visit>
    void for_each_tile(int level, size_t column, size_t row, Visit&& visit) const {
        const size_t c1 = std::min((column + 1) << level, tile_columns_);
        const size_t r1 = std::min((row + 1) << level, tile_rows_);
        for (size_t r = row << level; r < r1; ++r)
            for (size_t c = column << level; c < c1; ++c)
                visit(r * tile_columns_ + c);
    }
    // Whether a tile's stored sums meet the tolerance, and by how much power
    // its far half-width exceeds what the tolerance allows (0 or less: met).
    bool within_tolerance(size_t tile) const;
    double tolerance_excess(size_t tile) const;
    // The most one speaker's power can be anywhere in a tile.
    double peak_power(const SplPreparedSource& source, size_t tile) const;
    // The most the squared distance u from a sample of a tile to a speaker
    // changes when the speaker moves from `from` to `to`: with m their
    // midpoint, |x - to|^2 - |x - from|^2 = 2 (to - from).(m - x).
    double largest_u_change(const SplPreparedSource& from, const SplPreparedSource& to,
                            size_t tile) const;
    // The levels of a tile from its stored sums.
    void write_levels(size_t tile);
    // The smallest power the tile's stored sums allow at any of its samples.
    double smallest_power(size_t tile) const;
    // The most the far polynomial of `change` (a difference of two states)
    // amounts to anywhere in a tile.
    double far_change_bound(const SplTileState& change, size_t tile) const;

    // The far term of one speaker at a tile in the slot the cut gives it (a
    // cell or itself, not exact): a cell's is the same at every tile of the
    // slot's block.
    SplFarTerm share_term(const SplPreparedSource& source, const SplSlot& slot, size_t tile) const;
    // Adds (sign 1) or takes away (-1) one speaker's far share at a tile with
    // its share_term.
    void add_far_share(SplTileState& state, const SplPreparedSource& source, const SplFarTerm& term,
                       size_t tile, double sign) const;
    // Adds or takes away one speaker's exact power at every inside sample of a
    // tile; true when a sample's near sum lost nearly all of its value.
    bool add_near_share(size_t tile, const SplPreparedSource& source, double sign,
                        double lost_share);

private:
    struct Block {
        int level = 0;
        size_t column = 0;
        size_t row = 0;
        SplBox box;
        double diagonal = 0.0;
    };
    Block block(int level, size_t column, size_t row) const;
    // Sums the far part and near power of the pending tiles of the root
    // block with one opening.
    void gather(double opening);
    void visit(const Block& block, uint32_t cell, double opening);
    SplTileState& far_of(const Block& block);
    // The smallest near power and the smallest computed power of a tile's samples.
    struct Lows {
        double near = 0.0;
        double sum = 0.0;
    };
    Lows lows(size_t tile) const;
    // Whether the pass just gathered provably fails at a tile of the root
    // block, by its far half-width against the tile's ceiling.
    bool fails_unseen(size_t tile) const;
    // Rounding of the ceiling's sum, far below the tolerance.
    static constexpr double CEILING_MARGIN = 1.0 + 1e-9;
    size_t local(int level, size_t column, size_t row) const;
    size_t solve_root(int level, size_t column, size_t row);
    void walk_slots(const SplPreparedSource& source, int64_t cell_column, int64_t cell_row,
                    const Block& block, int cell_level, double opening,
                    std::vector<SlotRegion>& regions) const;
    // Starts near_sum_ on the tile's inside samples.
    void start_near_sum(size_t tile);

    const SplScene& scene_;
    const SplSourceIndex& index_;
    SplMap& map_;
    size_t tile_samples_ = 0;
    size_t tile_columns_ = 0;
    size_t tile_rows_ = 0;
    double cell_ft_ = 0.0;
    int top_level_ = 0;
    int work_level_ = 0;
    // The block being computed and the state of its parts: per level its
    // far terms and how many pending tiles each block holds (one entry
    // above the root's level), per tile the speakers it sums exactly.
    int root_level_ = 0;
    size_t root_column_ = 0;
    size_t root_row_ = 0;
    std::vector<size_t> pending_;
    std::vector<std::vector<SplTileState>> far_;
    std::vector<std::vector<uint32_t>> pending_count_;
    std::vector<std::vector<const SplPreparedSource*>> near_;
    // Per tile of the root block, a ceiling of its smallest exact power.
    std::vector<double> ceilings_;
    SplFarTermCache terms_;
    SplNearSum near_sum_;
};

} // namespace divuzez
