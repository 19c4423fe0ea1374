#include "core/rendering/spl_map_update.h"

#include "core/rendering/spl_tile_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace divuzez {

namespace {

// A sum that falls below this share of what it was is recomputed: the
// rounding error of the subtraction, about 1e-16 of the old sum, would then
// exceed 1e-10 of the new one.
constexpr double CANCELLATION_SHARE = 1e-6;
// A far change below this share of a tile's smallest power leaves its levels
// as they are, until the changes so left add up to LEVEL_LAG_LIMIT: the
// levels then trail the sums by at most 10 log10(1 + 1e-4) = 0.0004 dB.
constexpr double SMALL_CHANGE_SHARE = 1e-6;
constexpr double LEVEL_LAG_LIMIT = 1e-4;

struct Change {
    std::optional<SplSource> before;
    std::optional<SplSource> after;
};

// The one speaker in which two lists differ, kept in order: changed in
// place, inserted or removed. Nothing when they differ otherwise (or not at all).
std::optional<Change> single_change(const std::vector<SplSource>& a,
                                    const std::vector<SplSource>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end())
        return std::nullopt;
    if (a.size() == b.size()) {
        if (!std::equal(ia + 1, a.end(), ib + 1))
            return std::nullopt;
        return Change{*ia, *ib};
    }
    if (a.size() + 1 == b.size()) {
        if (!std::equal(ia, a.end(), ib + 1))
            return std::nullopt;
        return Change{std::nullopt, *ib};
    }
    if (b.size() + 1 == a.size()) {
        if (!std::equal(ia + 1, a.end(), ib))
            return std::nullopt;
        return Change{*ia, std::nullopt};
    }
    return std::nullopt;
}

bool same_grid(const SplScene& a, const SplScene& b) {
    return a.outline_ft == b.outline_ft && a.resolution_ft == b.resolution_ft &&
           a.origin_x_ft == b.origin_x_ft && a.origin_y_ft == b.origin_y_ft &&
           a.columns == b.columns && a.rows == b.rows;
}

// A speaker's share at a tile: its slot and, unless it is summed exactly,
// its far term; nothing for a speaker that is not there.
struct Share {
    const SplPreparedSource* source = nullptr;
    SplSlot slot;
    SplFarTerm term;
};

class Updater {
public:
    Updater(SplMap& map, const SplScene& after, SplSourceIndex& index,
            std::optional<SplPreparedSource> before_source,
            std::optional<SplPreparedSource> after_source)
        : map_(map), index_(index), solver_(after, index, map), before_(before_source),
          after_(after_source) {}

    void run() {
        const size_t tiles = solver_.tile_count();
        inside_.resize(tiles);
        uint8_t widest_rule = 0;
        for (size_t tile = 0; tile < tiles; ++tile) {
            inside_[tile] = solver_.tile_has_inside(tile) ? 1 : 0;
            if (inside_[tile])
                widest_rule = std::max(widest_rule, map_.tiles[tile].rule);
        }
        old_shares_.assign(tiles, {});
        new_shares_.assign(tiles, {});
        wider_shifts_.assign(tiles, 0.0);
        // Each opening's walk gives the tiles of that rule their shares and
        // the tiles of narrower rules how far the wider check can move.
        std::vector<Share> old_at(tiles);
        std::vector<Share> new_at(tiles);
        for (uint8_t rule = 0; rule <= widest_rule; ++rule) {
            std::fill(old_at.begin(), old_at.end(), Share{});
            std::fill(new_at.begin(), new_at.end(), Share{});
            place(before_, rule, old_at);
            place(after_, rule, new_at);
            for (size_t tile = 0; tile < tiles; ++tile) {
                const uint8_t tile_rule = map_.tiles[tile].rule;
                if (!inside_[tile] || tile_rule < rule)
                    continue;
                if (tile_rule == rule) {
                    old_shares_[tile] = old_at[tile];
                    new_shares_[tile] = new_at[tile];
                } else {
                    wider_shifts_[tile] = std::max(wider_shifts_[tile],
                                                   check_shift(tile, old_at[tile], new_at[tile]));
                }
            }
        }
        for (size_t tile = 0; tile < tiles; ++tile) {
            if (inside_[tile])
                update_tile(tile);
        }
    }

private:
    // The speaker's shares at the opening of `rule`, in one walk, at the
    // tiles of that rule or a narrower one. A cell's term is worked out once
    // for its whole block.
    void place(const std::optional<SplPreparedSource>& source, uint8_t rule,
               std::vector<Share>& shares) const {
        if (!source)
            return;
        for (const SplTileSolver::SlotRegion& region :
             solver_.slot_regions(*source, SplTileSolver::OPENINGS[rule])) {
            const bool exact = region.slot.kind == SplSlot::Kind::Exact;
            std::optional<SplFarTerm> term;
            solver_.for_each_tile(region.level, region.column, region.row, [&](size_t tile) {
                const uint8_t tile_rule = map_.tiles[tile].rule;
                if (!inside_[tile] || tile_rule < rule)
                    return;
                if (!exact && !term)
                    term = solver_.share_term(*source, region.slot, tile);
                shares[tile] = {&*source, region.slot, exact ? SplFarTerm{} : *term};
            });
        }
    }

    // Whether the speaker's share at a tile is the same before and after.
    static bool same_share(const Share& a, const Share& b) {
        return a.source && b.source && a.slot == b.slot && a.source->x == b.source->x &&
               a.source->y == b.source->y && a.source->gain == b.source->gain &&
               a.source->group == b.source->group;
    }

    void resolve(size_t tile) {
        index_.build_tree();
        solver_.solve(tile);
    }

    void update_tile(size_t tile) {
        SplTileState& state = map_.tiles[tile];
        const Share& old_share = old_shares_[tile];
        const Share& new_share = new_shares_[tile];
        if (same_share(old_share, new_share))
            return;
        if (state.rule > 0) {
            // The wider openings failed by at least wider_failed_by; the
            // speaker moves each check by at most its far half-widths there
            // and the tolerance's share of its peak powers and twice those
            // half-widths. While that stays below the margin they still fail
            // and the rule stands.
            const double moved = wider_shifts_[tile];
            if (!(moved < state.wider_failed_by)) {
                resolve(tile);
                return;
            }
            state.wider_failed_by -= moved;
        }
        const SplTileState before = state;
        bool lost = apply(tile, old_share, -1.0);
        lost = apply(tile, new_share, 1.0) || lost;
        if (lost || state.far_low < CANCELLATION_SHARE * before.far_low ||
            !solver_.within_tolerance(tile)) {
            resolve(tile);
            return;
        }
        const bool near_changed = old_share.slot.kind == SplSlot::Kind::Exact ||
                                  new_share.slot.kind == SplSlot::Kind::Exact;
        if (!near_changed) {
            SplTileState change = state;
            change.constant -= before.constant;
            change.linear_x -= before.linear_x;
            change.linear_y -= before.linear_y;
            change.quadratic -= before.quadratic;
            change.far_half_width -= before.far_half_width;
            const double share =
                solver_.far_change_bound(change, tile) / solver_.smallest_power(tile);
            if (share <= SMALL_CHANGE_SHARE && state.level_lag + share <= LEVEL_LAG_LIMIT) {
                state.level_lag += share;
                return;
            }
        }
        solver_.write_levels(tile);
    }

    // The most the speaker's change can move a wider opening's tolerance
    // check at a tile, given its shares there before and after.
    double check_shift(size_t tile, const Share& before, const Share& after) const {
        const double tolerance = map_.tolerance;
        if (before.source && after.source && before.slot.kind == SplSlot::Kind::Cell &&
            before.slot == after.slot && before.source->gain == after.source->gain &&
            before.source->group == after.source->group) {
            // The same term: the half-widths and the far part's least value
            // stay, and every sample's sum moves by the gain times the slope
            // times the change of its u.
            return tolerance * before.source->gain * std::abs(before.term.slope) *
                   solver_.largest_u_change(*before.source, *after.source, tile);
        }
        double half_widths = 0.0;
        double peaks = 0.0;
        for (const Share* share : {&before, &after}) {
            if (!share->source)
                continue;
            if (share->slot.kind != SplSlot::Kind::Exact)
                half_widths += share->source->gain * share->term.half_width;
            peaks += solver_.peak_power(*share->source, tile);
        }
        // The lower bound of the check moves by at most a speaker's peak
        // power and twice its half-width (spl_tile_solver.h).
        return (1.0 + 2.0 * tolerance) * half_widths + tolerance * peaks;
    }

    // Adds (sign 1) or takes away (-1) a speaker's share; true when a
    // sample's exact sum lost most of its value.
    bool apply(size_t tile, const Share& share, double sign) {
        if (!share.source)
            return false;
        if (share.slot.kind != SplSlot::Kind::Exact) {
            solver_.add_far_share(map_.tiles[tile], *share.source, share.term, tile, sign);
            return false;
        }
        return solver_.add_near_share(tile, *share.source, sign, CANCELLATION_SHARE);
    }

    SplMap& map_;
    SplSourceIndex& index_;
    SplTileSolver solver_;
    std::optional<SplPreparedSource> before_;
    std::optional<SplPreparedSource> after_;
    // Per tile: whether it has inside samples, the speaker's share before
    // and after at its rule, and the most its wider checks can move.
    std::vector<uint8_t> inside_;
    std::vector<Share> old_shares_;
    std::vector<Share> new_shares_;
    std::vector<double> wider_shifts_;
};

} // namespace

bool update_spl_map(SplMap& map, const SplScene& before, const SplScene& after) {
    if (!same_grid(before, after) || map.inside.size() != after.columns * after.rows ||
        map.near_power.size() != map.inside.size())
        return false;
    // The same speakers (say, only the target level changed): the map stands.
    if (before.sources == after.sources)
        return true;
    const std::optional<Change> change = single_change(before.sources, after.sources);
    if (!change)
        return false;
    SplSourceIndex index(after, spl_map_cell_ft(after), false);
    if (index.groups() != map.groups)
        return false;
    const auto prepared =
        [&](const std::optional<SplSource>& source) -> std::optional<SplPreparedSource> {
        if (!source)
            return std::nullopt;
        SplPreparedSource s = SplSourceIndex::prepare(*source);
        if (!index.group_of(s, s.group))
            return std::nullopt;
        return s;
    };
    const std::optional<SplPreparedSource> old_source = prepared(change->before);
    const std::optional<SplPreparedSource> new_source = prepared(change->after);
    // Both groups exist: the tables are the same, and each speaker fits one.
    if (old_source.has_value() != change->before.has_value() ||
        new_source.has_value() != change->after.has_value())
        return false;
    if (map.tiles.size() != SplTileSolver(after, index, map).tile_count())
        return false;
    Updater(map, after, index, old_source, new_source).run();
    return true;
}

} // namespace divuzez
