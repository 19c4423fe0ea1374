/*
 * Computes the sound level map tile by tile, as an exact sum of near speakers per sample plus a
 * quadratic standing for the far ones. solve_root() sets the root block and its waiting tiles,
 * then tries the openings in order; for each, gather() walks pairs of blocks and cells, leaves far
 * terms at blocks and near speakers at tiles, and adds both up. Tiles within tolerance are written
 * in dB, the rest try the next opening. The root, pending, far, near and ceiling members are
 * scratch shared by these steps, so one solver handles one root at a time.
 */
#include "core/rendering/spl_tile_solver.h"

#include "core/rendering/spl_far_term.h"

#include <cmath>

namespace divuzez {

namespace {

double squared(double v) {
    return v * v;
}

double nearest_squared(const SplBox& a, const SplBox& b) {
    return squared(std::max({a.x0 - b.x1, 0.0, b.x0 - a.x1})) +
           squared(std::max({a.y0 - b.y1, 0.0, b.y0 - a.y1}));
}

// The farthest points lie at opposite ends on each axis: for 0 to 4 and 10 to 12 that is 12, where
// the nearest gap is 6.
double farthest_squared(const SplBox& a, const SplBox& b) {
    return squared(std::max(a.x1 - b.x0, b.x1 - a.x0)) +
           squared(std::max(a.y1 - b.y0, b.y1 - a.y0));
}

// Adds the far term of speakers of one group whose squared distances to the
// tile's samples all lie in [a, b] (see the class comment).
void add_term(SplTileState& state, const SplSourceGroup& group, double a, double b,
              const SplMoments& m, double sign) {
    add_far_term(state, spl_far_term(group, a, b), m, sign);
}

// A box of no size lets the box distances serve for a single speaker.
SplBox point_box(const SplPreparedSource& s) {
    return {s.x, s.y, s.x, s.y};
}

void add_speaker_term(SplTileState& state, const SplSourceGroup& group, const SplPreparedSource& s,
                      const SplBox& tile, double sign) {
    // Moments are taken about the tile's centre, from which the samples' offsets are measured as
    // well.
    const double dx = s.x - 0.5 * (tile.x0 + tile.x1);
    const double dy = s.y - 0.5 * (tile.y0 + tile.y1);
    add_term(state, group, nearest_squared(point_box(s), tile),
             farthest_squared(point_box(s), tile),
             {s.gain, s.gain * dx, s.gain * dy, s.gain * (dx * dx + dy * dy)}, sign);
}

// Adds a far part summed about a centre to one about another centre, the
// second `offset` (ox, oy) from the first: with d the offset from the second,
// q |d + o|^2 + l.(d + o) = q |d|^2 + (l + 2 q o).d + q |o|^2 + l.o.
void add_shifted(SplTileState& to, const SplTileState& from, double ox, double oy) {
    to.constant += from.constant + from.linear_x * ox + from.linear_y * oy +
                   from.quadratic * (ox * ox + oy * oy);
    to.linear_x += from.linear_x + 2.0 * from.quadratic * ox;
    to.linear_y += from.linear_y + 2.0 * from.quadratic * oy;
    to.quadratic += from.quadratic;
    // Bounds of a sum are the sums of the bounds, whatever the centre.
    to.far_low += from.far_low;
    to.far_half_width += from.far_half_width;
}

double centre_x(const SplBox& box) {
    return 0.5 * (box.x0 + box.x1);
}

double centre_y(const SplBox& box) {
    return 0.5 * (box.y0 + box.y1);
}

} // namespace

// Tile counts round up: 100 samples in tiles of 16 make 7 columns, the last cut short. visit()
// takes a cell of level n + FINE_LEVELS to have the side of a block of level n, so the index's
// level-0 cells must be 2^FINE_LEVELS times smaller than a tile. Members initialise in the order
// of their declaration, so tile_samples_ and top_level_ have to be declared before those computed
// from them.
SplTileSolver::SplTileSolver(const SplScene& scene, const SplSourceIndex& index, SplMap& map)
    : scene_(scene), index_(index), map_(map), tile_samples_(tile_samples(scene.resolution_ft)),
      tile_columns_((scene.columns + tile_samples_ - 1) / tile_samples_),
      tile_rows_((scene.rows + tile_samples_ - 1) / tile_samples_),
      cell_ft_(static_cast<double>(tile_samples_) * scene.resolution_ft),
      top_level_(std::max(0, index.top_level() - FINE_LEVELS)),
      work_level_(std::min(WORK_LEVEL, top_level_)) {}

size_t SplTileSolver::tile_samples(double resolution_ft) {
    // An infinite or NaN quotient, as from a resolution of 0, takes the largest tile size, since
    // it could not be cast to an integer.
    const double samples = std::round(TILE_FT / resolution_ft);
    return static_cast<size_t>(std::clamp(std::isfinite(samples) ? samples : MAX_TILE_SAMPLES,
                                          MIN_TILE_SAMPLES, MAX_TILE_SAMPLES));
}

// Spans the centres of the tile's outermost samples, not its edges: 16 samples of 1 ft make it 15
// ft wide. Distances to it thus bound the distances to real samples. Tiles at the far ends of the
// grid are cut short.
SplBox SplTileSolver::tile_box(size_t tile) const {
    const size_t c0 = (tile % tile_columns_) * tile_samples_;
    const size_t r0 = (tile / tile_columns_) * tile_samples_;
    const size_t c1 = std::min(c0 + tile_samples_, scene_.columns) - 1;
    const size_t r1 = std::min(r0 + tile_samples_, scene_.rows) - 1;
    return {scene_.sample_x(c0), scene_.sample_y(r0), scene_.sample_x(c1), scene_.sample_y(r1)};
}

bool SplTileSolver::tile_has_inside(size_t tile) const {
    bool any = false;
    for_each_sample(tile, [&](size_t i, double, double) { any = any || map_.inside[i] != 0; });
    return any;
}

// Rebuilds the term under which visit() sums this speaker for the tile, so the range must be
// chosen as there: speaker and tile for a speaker by itself, cell and paired block for a cell.
SplFarTerm SplTileSolver::share_term(const SplPreparedSource& s, const SplSlot& slot,
                                     size_t tile) const {
    const SplSourceGroup& group = index_.groups()[s.group];
    if (slot.kind != SplSlot::Kind::Cell) {
        const SplBox box = tile_box(tile);
        return spl_far_term(group, nearest_squared(point_box(s), box),
                            farthest_squared(point_box(s), box));
    }
    // The term's range is the cell's and the block's.
    const SplBox cell = index_.cell_box(slot.level, slot.column, slot.row);
    const size_t column = tile % tile_columns_;
    const size_t row = tile / tile_columns_;
    // Shifting by the level gives the block holding the tile: tile column 13 lies in block column
    // 3 at level 2.
    const SplBox pair =
        block(slot.block_level, column >> slot.block_level, row >> slot.block_level).box;
    return spl_far_term(group, nearest_squared(cell, pair), farthest_squared(cell, pair));
}

void SplTileSolver::add_far_share(SplTileState& state, const SplPreparedSource& s,
                                  const SplFarTerm& term, size_t tile, double sign) const {
    // Being linear in u, the term may be summed about the tile's centre directly.
    const SplBox box = tile_box(tile);
    const double dx = s.x - centre_x(box);
    const double dy = s.y - centre_y(box);
    add_far_term(state, term, {s.gain, s.gain * dx, s.gain * dy, s.gain * (dx * dx + dy * dy)},
                 sign);
}

// Takes in only the samples inside the outline, in the order of for_each_sample(). Powers are read
// back by that running number, so readers must skip the same samples.
void SplTileSolver::start_near_sum(size_t tile) {
    const SplBox box = tile_box(tile);
    near_sum_.start(centre_x(box), centre_y(box));
    for_each_sample(tile, [&](size_t i, double dx, double dy) {
        if (map_.inside[i])
            near_sum_.add_sample(dx, dy);
    });
}

// Adds one speaker to the tile's near powers, or takes it out with a sign of -1. Returns true if a
// sample kept less than lost_share of its former power, because rounding errors of the old sum
// then weigh heavily in what is left. With a share of 0.01, going from 1 to 0.005 counts.
bool SplTileSolver::add_near_share(size_t tile, const SplPreparedSource& s, double sign,
                                   double lost_share) {
    start_near_sum(tile);
    near_sum_.add(s);
    bool lost = false;
    size_t k = 0;
    for_each_sample(tile, [&](size_t i, double, double) {
        if (!map_.inside[i])
            return;
        const double before = map_.near_power[i];
        // k advances only for samples inside, in step with start_near_sum().
        map_.near_power[i] += sign * near_sum_.power(k++);
        lost = lost || map_.near_power[i] < lost_share * before;
    });
    return lost;
}

// A block of level n covers 2^n tiles each way, cut at the grid's end. With tiles of 16 samples,
// column 1 of level 2 runs from sample 64 to 127. The block has to start inside the grid.
SplTileSolver::Block SplTileSolver::block(int level, size_t column, size_t row) const {
    // From its first tile's first sample to its last tile's last.
    const size_t c0 = (column << level) * tile_samples_;
    const size_t r0 = (row << level) * tile_samples_;
    const size_t c1 = std::min(((column + 1) << level) * tile_samples_, scene_.columns) - 1;
    const size_t r1 = std::min(((row + 1) << level) * tile_samples_, scene_.rows) - 1;
    const SplBox first{scene_.sample_x(c0), scene_.sample_y(r0), 0.0, 0.0};
    const SplBox last{0.0, 0.0, scene_.sample_x(c1), scene_.sample_y(r1)};
    Block b;
    b.level = level;
    b.column = column;
    b.row = row;
    b.box = {first.x0, first.y0, last.x1, last.y1};
    b.diagonal = std::sqrt(squared(b.box.x1 - b.box.x0) + squared(b.box.y1 - b.box.y0));
    return b;
}

// Gives the position in the per-level arrays, which cover only the root block. With a level 2 root
// at column 1, row 0, the tile at column 6, row 1 gets 1 * 4 + (6 - 4) = 6. Levels above the root
// hold just the root's ancestor, so their index is 0.
size_t SplTileSolver::local(int level, size_t column, size_t row) const {
    if (level > root_level_)
        return 0;
    const int below = root_level_ - level;
    const size_t side = size_t{1} << below;
    return (row - (root_row_ << below)) * side + (column - (root_column_ << below));
}

// The sum held here is about the block's own centre; gather() moves it to each tile.
SplTileState& SplTileSolver::far_of(const Block& b) {
    return far_[static_cast<size_t>(b.level)][local(b.level, b.column, b.row)];
}

// Settles one block against one cell: a far cell becomes a term of the block, otherwise the larger
// of the two is split and its parts are visited. The parts do not overlap, so a speaker reaches
// each waiting tile once, in a far term or in its near list.
void SplTileSolver::visit(const Block& b, uint32_t cell_index, double opening) {
    const SplSourceIndex::Cell& cell = index_.cells()[cell_index];
    if (SplSourceIndex::cell_is_far(cell, b.box, b.diagonal, opening)) {
        const SplBox& box = cell.box;
        // The moments are about the cell's centre o; about the block's centre
        // c they are m1 + G (o - c) and m2 + 2 (o - c).m1 + G |o - c|^2.
        const double ox = centre_x(box) - centre_x(b.box);
        const double oy = centre_y(box) - centre_y(b.box);
        // A whole block has the shape of every other whole block of its level.
        const bool whole = (((b.column + 1) << b.level) * tile_samples_ <= scene_.columns) &&
                           (((b.row + 1) << b.level) * tile_samples_ <= scene_.rows);
        // The cell's level above the block's (negative: finer), and its
        // offset in the finer of their two units.
        const int above = cell.level - (b.level + FINE_LEVELS);
        // Signed, because a cell may lie on the lower side of the block and give a negative
        // offset.
        const int64_t column = static_cast<int64_t>(b.column);
        const int64_t row = static_cast<int64_t>(b.row);
        // With above = 1, cell column 3 and block column 4 are 6 - 4 = 2 block sides apart; with
        // above = -1, cell column 9 and block column 4 are 9 - 8 = 1 cell side apart.
        const int64_t dx =
            above >= 0 ? (cell.column << above) - column : cell.column - (column << -above);
        const int64_t dy = above >= 0 ? (cell.row << above) - row : cell.row - (row << -above);
        SplTileState& state = far_of(b);
        for (uint32_t k = cell.first_moment; k < cell.first_moment + cell.moment_count; ++k) {
            const SplCellMoments& m = index_.moments()[k];
            const SplMoments about{m.gain, m.first_x + m.gain * ox, m.first_y + m.gain * oy,
                                   m.second + 2.0 * (ox * m.first_x + oy * m.first_y) +
                                       m.gain * (ox * ox + oy * oy)};
            uint64_t key = 0;
            // Equal groups, levels and offsets give equal distances only between whole blocks. A
            // cut block, or a pair key_of() has no key for, gets its term from its actual boxes.
            if (!whole ||
                !SplFarTermCache::key_of(m.group, b.level, above + FINE_LEVELS, dx, dy, key)) {
                add_term(state, index_.groups()[m.group], nearest_squared(box, b.box),
                         farthest_squared(box, b.box), about, 1.0);
                continue;
            }
            const SplFarTerm* term = terms_.find(key);
            if (!term) {
                // From the shape alone, so that every worker stores the same.
                const double block_side = std::ldexp(cell_ft_, b.level);
                const double side = std::ldexp(block_side, above);
                const double unit = std::min(block_side, side);
                const double inset = 0.5 * scene_.resolution_ft;
                // The block's lower corner is the origin here. Its samples start half a grid
                // square inside, so 16 squares of 1 ft span 0.5 to 15.5.
                const SplBox pair{inset, inset, block_side - inset, block_side - inset};
                const SplBox cell_shape{
                    static_cast<double>(dx) * unit, static_cast<double>(dy) * unit,
                    static_cast<double>(dx) * unit + side, static_cast<double>(dy) * unit + side};
                terms_.insert(key, spl_far_term(index_.groups()[m.group],
                                                nearest_squared(cell_shape, pair),
                                                farthest_squared(cell_shape, pair)));
                // Looked up again so that the pointer is to the stored term.
                term = terms_.find(key);
            }
            add_far_term(state, *term, about, 1.0);
        }
        return;
    }
    // With equal sides the block is split first. walk_slots() repeats this test and must stay in
    // step with it.
    if (b.level > 0 && b.level + FINE_LEVELS >= cell.level) {
        const int level = b.level - 1;
        if (b.level > root_level_) {
            // Above the root only the part holding it is computed.
            const int above = level - root_level_;
            visit(block(level, root_column_ >> above, root_row_ >> above), cell_index, opening);
            return;
        }
        // Parts off the grid or without a waiting tile are skipped, so a later opening costs only
        // what its remaining tiles need.
        const std::vector<uint32_t>& pending = pending_count_[static_cast<size_t>(level)];
        for (size_t row = 2 * b.row; row < 2 * b.row + 2; ++row) {
            for (size_t column = 2 * b.column; column < 2 * b.column + 2; ++column) {
                if ((column << level) < tile_columns_ && (row << level) < tile_rows_ &&
                    pending[local(level, column, row)] > 0)
                    visit(block(level, column, row), cell_index, opening);
            }
        }
        return;
    }
    // The block is now a tile or has a smaller side than the cell, so the cell is split.
    if (cell.level > 0) {
        for (uint32_t c = 0; c < cell.child_count; ++c)
            visit(b, cell.first_child + c, opening);
        return;
    }
    // A tile and a bottom cell.
    std::vector<const SplPreparedSource*>& near = near_[local(0, b.column, b.row)];
    const std::vector<uint32_t>& sorted = index_.sorted_sources();
    for (uint32_t i = cell.first_source; i < cell.first_source + cell.source_count; ++i) {
        const SplPreparedSource& s = index_.sources()[sorted[i]];
        if (SplSourceIndex::speaker_is_far(s, b.box, b.diagonal, opening))
            add_speaker_term(far_of(b), index_.groups()[s.group], s, b.box, 1.0);
        else
            near.push_back(&s);
    }
}

// Sums the far and near parts of the pending tiles for one opening. The root, pending_ and
// ceilings_ must have been set by solve_root() first.
void SplTileSolver::gather(double opening) {
    const size_t levels = static_cast<size_t>(top_level_) + 1;
    far_.resize(levels);
    pending_count_.resize(levels);
    for (size_t level = 0; level < levels; ++level) {
        const int below = root_level_ - static_cast<int>(level);
        // A level 3 root has 4^2 = 16 blocks of level 1; above the root a single entry does.
        const size_t entries = below >= 0 ? size_t{1} << (2 * below) : 1;
        far_[level].assign(entries, SplTileState{});
        pending_count_[level].assign(entries, 0);
    }
    near_.resize(far_[0].size());
    // Clearing keeps each list's storage for the next round.
    for (std::vector<const SplPreparedSource*>& near : near_)
        near.clear();
    // Counts each waiting tile in its block at every level; visit() prunes by these counts.
    for (const size_t tile : pending_) {
        const size_t column = tile % tile_columns_;
        const size_t row = tile / tile_columns_;
        for (int level = 0; level < static_cast<int>(levels); ++level)
            ++pending_count_[static_cast<size_t>(level)]
                            [local(level, column >> level, row >> level)];
    }
    // The root's ancestor at the top, against every top cell.
    const int above = top_level_ - root_level_;
    // Starting at the top even for a small root gives a tile the same pairs whatever root it is
    // solved under.
    const Block top = block(root_level_ + above, root_column_ >> above, root_row_ >> above);
    for (uint32_t cell = 0; cell < index_.top_count(); ++cell)
        visit(top, cell, opening);

    for (const size_t tile : pending_) {
        const size_t column = tile % tile_columns_;
        const size_t row = tile / tile_columns_;
        const SplBox box = tile_box(tile);
        SplTileState state;
        for (int level = 0; level < static_cast<int>(levels); ++level) {
            const Block b = block(level, column >> level, row >> level);
            // A tile's far part is spread over its blocks of all levels; moving each to the tile's
            // centre allows plain addition.
            add_shifted(state, far_of(b), centre_x(box) - centre_x(b.box),
                        centre_y(box) - centre_y(b.box));
        }
        // These two belong to the search over openings, not to the sum, and would be lost in the
        // assignment below.
        state.rule = map_.tiles[tile].rule;
        state.wider_failed_by = map_.tiles[tile].wider_failed_by;
        map_.tiles[tile] = state;
        // No near sum can rescue this tile, so none is computed and near_power stays out of date;
        // solve_root() repeats the test before it reads any.
        if (fails_unseen(tile))
            continue;
        start_near_sum(tile);
        for (const SplPreparedSource* s : near_[local(0, column, row)])
            near_sum_.add(*s);
        size_t k = 0;
        for_each_sample(tile, [&](size_t i, double, double) {
            if (map_.inside[i])
                map_.near_power[i] = near_sum_.power(k++);
        });
    }
}

SplTileSolver::Lows SplTileSolver::lows(size_t tile) const {
    const SplTileState& t = map_.tiles[tile];
    // Both stay infinite if no sample lies inside. The exact power may differ from the sum by up
    // to far_half_width.
    Lows lows{INFINITY, INFINITY};
    for_each_sample(tile, [&](size_t i, double dx, double dy) {
        if (!map_.inside[i])
            return;
        lows.near = std::min(lows.near, map_.near_power[i]);
        lows.sum = std::min(lows.sum, map_.near_power[i] + t.constant + t.linear_x * dx +
                                          t.linear_y * dy + t.quadratic * (dx * dx + dy * dy));
    });
    return lows;
}

double SplTileSolver::tolerance_excess(size_t tile) const {
    const SplTileState& t = map_.tiles[tile];
    // Two lower bounds of every sample's exact power: its near power and the
    // far part's least value, or what its sum shows less the half-width.
    const Lows low = lows(tile);
    const double lowest = std::max(low.near + t.far_low, low.sum - t.far_half_width);
    // Positive means failed, and by how much: a half-width of 2 against 0.01 * 150 = 1.5 gives
    // 0.5.
    return t.far_half_width - map_.tolerance * lowest;
}

// The ceiling bounds the tile's lowest power from above, learned from earlier openings, so a
// half-width too large for it fails whatever the near sum would show. An infinite ceiling, as in
// the first pass, skips nothing; with a tolerance of 0 the product is then NaN and the comparison
// false. Holds only for tiles of the current root.
bool SplTileSolver::fails_unseen(size_t tile) const {
    const double ceiling = ceilings_[local(0, tile % tile_columns_, tile / tile_columns_)];
    return map_.tiles[tile].far_half_width > map_.tolerance * ceiling;
}

bool SplTileSolver::within_tolerance(size_t tile) const {
    // Written so that a NaN fails.
    return tolerance_excess(tile) <= 0.0;
}

// Power does not rise with distance, so its value at the tile's nearest point bounds it for all
// samples.
double SplTileSolver::peak_power(const SplPreparedSource& s, size_t tile) const {
    return spl_source_power(s, nearest_squared(point_box(s), tile_box(tile)));
}

// For a sample p, u changes by 2 (to - from).(middle - p), hence by at most twice the move times
// the distance from the middle. A move of 3 ft with the farthest sample 10 ft off gives 60 ft^2.
double SplTileSolver::largest_u_change(const SplPreparedSource& from, const SplPreparedSource& to,
                                       size_t tile) const {
    const SplBox middle{0.5 * (from.x + to.x), 0.5 * (from.y + to.y), 0.5 * (from.x + to.x),
                        0.5 * (from.y + to.y)};
    return 2.0 * std::hypot(to.x - from.x, to.y - from.y) *
           std::sqrt(farthest_squared(middle, tile_box(tile)));
}

// The root is a single tile, yet its far part still comes from blocks of all levels.
void SplTileSolver::solve(size_t tile) {
    solve_root(0, tile % tile_columns_, tile / tile_columns_);
}

// Lists, for the whole grid, how each block or tile sums this one speaker. Only cell geometry is
// used, so it also serves a position that no speaker in the tree has.
std::vector<SplTileSolver::SlotRegion> SplTileSolver::slot_regions(const SplPreparedSource& s,
                                                                   double opening) const {
    std::vector<SlotRegion> regions;
    const int64_t cell_column = index_.cell_column(s.x);
    const int64_t cell_row = index_.cell_row(s.y);
    const size_t side = size_t{1} << top_level_;
    for (size_t row = 0; row * side < tile_rows_; ++row) {
        for (size_t column = 0; column * side < tile_columns_; ++column)
            walk_slots(s, cell_column, cell_row, block(top_level_, column, row), index_.top_level(),
                       opening, regions);
    }
    return regions;
}

// The walk of visit() for the chain of cells holding one speaker.
void SplTileSolver::walk_slots(const SplPreparedSource& s, int64_t cell_column, int64_t cell_row,
                               const Block& b, int cell_level, double opening,
                               std::vector<SlotRegion>& regions) const {
    // A speaker lies in one cell per level, so where visit() calls itself for each child, a step
    // down is enough here.
    for (;; --cell_level) {
        const int64_t c = cell_column >> cell_level;
        const int64_t r = cell_row >> cell_level;
        if (index_.cell_is_far(cell_level, c, r, b.box, b.diagonal, opening)) {
            // The whole block shares this slot, so the walk ends here.
            regions.push_back(
                {{SplSlot::Kind::Cell, cell_level, c, r, b.level}, b.level, b.column, b.row});
            return;
        }
        if (b.level > 0 && b.level + FINE_LEVELS >= cell_level) {
            const int level = b.level - 1;
            for (size_t row = 2 * b.row; row < 2 * b.row + 2; ++row) {
                for (size_t column = 2 * b.column; column < 2 * b.column + 2; ++column) {
                    if ((column << level) < tile_columns_ && (row << level) < tile_rows_)
                        walk_slots(s, cell_column, cell_row, block(level, column, row), cell_level,
                                   opening, regions);
                }
            }
            return;
        }
        if (cell_level == 0)
            break;
    }
    // Only a level-0 block gets this far, so the region is one tile. The slot stays Exact for a
    // speaker that belongs in the tile's near list.
    SplSlot slot;
    if (SplSourceIndex::speaker_is_far(s, b.box, b.diagonal, opening))
        slot.kind = SplSlot::Kind::Speaker;
    regions.push_back({slot, 0, b.column, b.row});
}

// Rounded up: 9 by 5 tiles in work blocks of side 4 make 3 * 2 = 6 pieces.
size_t SplTileSolver::work_count() const {
    const size_t side = size_t{1} << work_level_;
    return ((tile_columns_ + side - 1) / side) * ((tile_rows_ + side - 1) / side);
}

// Pieces are numbered row by row from 0 to work_count() - 1 and share no tile.
size_t SplTileSolver::solve_work(size_t work) {
    const size_t side = size_t{1} << work_level_;
    const size_t columns = (tile_columns_ + side - 1) / side;
    return solve_root(work_level_, work % columns, work / columns);
}

size_t SplTileSolver::solve_root(int level, size_t column, size_t row) {
    root_level_ = level;
    root_column_ = column;
    root_row_ = row;
    pending_.clear();
    ceilings_.assign(size_t{1} << (2 * level), INFINITY);
    const size_t r1 = std::min((row + 1) << level, tile_rows_);
    const size_t c1 = std::min((column + 1) << level, tile_columns_);
    for (size_t r = row << level; r < r1; ++r) {
        for (size_t c = column << level; c < c1; ++c) {
            const size_t tile = r * tile_columns_ + c;
            // Tiles without a sample inside are reset too, but get no further work.
            map_.tiles[tile] = {};
            if (tile_has_inside(tile)) {
                // Infinite until a wider opening fails; from then on the smallest excess is kept.
                map_.tiles[tile].wider_failed_by = INFINITY;
                pending_.push_back(tile);
            }
        }
    }
    // Without a tolerance only the exact sum will do.
    const size_t first_rule = map_.tolerance > 0.0 ? 0 : OPENINGS.size() - 1;
    for (size_t rule = first_rule; rule < OPENINGS.size() && !pending_.empty(); ++rule) {
        // Set before gather(), which carries the rule over into the new state.
        for (const size_t tile : pending_)
            map_.tiles[tile].rule = static_cast<uint8_t>(rule);
        gather(OPENINGS[rule]);
        std::vector<size_t> failed;
        for (const size_t tile : pending_) {
            const double half_width = map_.tiles[tile].far_half_width;
            double& ceiling = ceilings_[local(0, tile % tile_columns_, tile / tile_columns_)];
            const bool unseen = fails_unseen(tile);
            // An unseen tile has no fresh near powers, so its excess is measured against the
            // ceiling. As that bounds the lowest power from above, the failure is not overstated.
            const double excess =
                unseen ? half_width - map_.tolerance * ceiling : tolerance_excess(tile);
            // The exact power of the lowest sample is at most its sum plus the half-width; the
            // minimum keeps the tightest such bound for the openings to come.
            if (!unseen)
                ceiling = std::min(ceiling, (lows(tile).sum + half_width) * CEILING_MARGIN);
            // The last opening is accepted as it is, so no pending tile is left without levels.
            if (rule + 1 == OPENINGS.size() || excess <= 0.0) {
                write_levels(tile);
                continue;
            }
            // A NaN excess leaves no margin: any update recomputes the tile.
            double& failed_by = map_.tiles[tile].wider_failed_by;
            failed_by = std::min(failed_by, excess > 0.0 ? excess : 0.0);
            failed.push_back(tile);
        }
        pending_ = std::move(failed);
    }
    // Counts the root's tiles within the grid, including those without a sample inside.
    return (r1 - (row << level)) * (c1 - (column << level));
}

// Gives a lower bound, since the smallest near power and the least far value may belong to
// different samples. It is infinite if no sample lies inside.
double SplTileSolver::smallest_power(size_t tile) const {
    double smallest = INFINITY;
    for_each_sample(tile, [&](size_t i, double, double) {
        if (map_.inside[i])
            smallest = std::min(smallest, map_.near_power[i]);
    });
    return smallest + map_.tiles[tile].far_low;
}

// Offsets from the centre stay within hx and hy, so the absolute terms taken at a corner bound the
// change at every sample; the change of the half-width comes on top.
double SplTileSolver::far_change_bound(const SplTileState& change, size_t tile) const {
    const SplBox box = tile_box(tile);
    const double hx = 0.5 * (box.x1 - box.x0);
    const double hy = 0.5 * (box.y1 - box.y0);
    return std::abs(change.constant) + std::abs(change.linear_x) * hx +
           std::abs(change.linear_y) * hy + std::abs(change.quadratic) * (hx * hx + hy * hy) +
           std::abs(change.far_half_width);
}

void SplTileSolver::write_levels(size_t tile) {
    // The levels written below match the tile's current sum, so no lag remains.
    map_.tiles[tile].level_lag = 0.0;
    const SplTileState& t = map_.tiles[tile];
    for_each_sample(tile, [&](size_t i, double dx, double dy) {
        // Samples outside the outline keep what levels_db held. A power of 10^9 gives 90 dB.
        if (map_.inside[i])
            map_.levels_db[i] =
                10.0 * std::log10(map_.near_power[i] + t.constant + t.linear_x * dx +
                                  t.linear_y * dy + t.quadratic * (dx * dx + dy * dy));
    });
}

} // namespace divuzez
