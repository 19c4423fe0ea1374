#include "core/rendering/spl_map_update.h"

#include "core/rendering/spl_tile_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// A speaker's slot at a tile, with nothing for a speaker that is not there.
struct Placed {
    const SplPreparedSource* source = nullptr;
    SplSlot slot;
};

class Updater {
public:
    Updater(SplMap& map, const SplScene& after, SplSourceIndex& index,
            std::optional<SplPreparedSource> before_source,
            std::optional<SplPreparedSource> after_source)
        : map_(map), index_(index), solver_(after, index, map), before_(before_source),
          after_(after_source) {}

    void run() {
        for (size_t tile = 0; tile < solver_.tile_count(); ++tile) {
            if (solver_.tile_has_inside(tile))
                update_tile(tile);
        }
    }

private:
    Placed placed(const std::optional<SplPreparedSource>& source, size_t tile,
                  double opening) const {
        if (!source)
            return {};
        return {&*source, solver_.slot_of(*source, tile, opening)};
    }

    // Whether the speaker's share at a tile is the same before and after.
    static bool same_share(const Placed& a, const Placed& b) {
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
        const uint8_t rule = state.rule;
        const Placed old_share = placed(before_, tile, SplTileSolver::OPENINGS[rule]);
        const Placed new_share = placed(after_, tile, SplTileSolver::OPENINGS[rule]);
        if (same_share(old_share, new_share))
            return;
        if (rule > 0) {
            // The wider openings failed by at least wider_failed_by; the
            // speaker moves each check by at most its far half-widths there
            // and the tolerance's share of its peak powers and twice those
            // half-widths. While that stays below the margin they still fail
            // and the rule stands.
            const double moved = wider_shift(tile, rule);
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

    double wider_shift(size_t tile, uint8_t rule) const {
        double half_widths = 0.0;
        for (uint8_t r = 0; r < rule; ++r) {
            const double opening = SplTileSolver::OPENINGS[r];
            half_widths =
                std::max(half_widths, far_half_width(placed(before_, tile, opening), tile) +
                                          far_half_width(placed(after_, tile, opening), tile));
        }
        double peaks = 0.0;
        for (const std::optional<SplPreparedSource>* s : {&before_, &after_}) {
            if (s->has_value())
                peaks += solver_.peak_power(**s, tile);
        }
        // The lower bound of the check moves by at most a speaker's peak
        // power and twice its half-width (spl_tile_solver.h).
        return (1.0 + 2.0 * map_.tolerance) * half_widths + map_.tolerance * peaks;
    }

    double far_half_width(const Placed& share, size_t tile) const {
        if (!share.source || share.slot.kind == SplSlot::Kind::Exact)
            return 0.0;
        SplTileState alone;
        solver_.add_far_share(alone, *share.source, share.slot, tile, 1.0);
        return alone.far_half_width;
    }

    // Adds (sign 1) or takes away (-1) a speaker's share; true when a
    // sample's exact sum lost most of its value.
    bool apply(size_t tile, const Placed& share, double sign) {
        if (!share.source)
            return false;
        if (share.slot.kind != SplSlot::Kind::Exact) {
            solver_.add_far_share(map_.tiles[tile], *share.source, share.slot, tile, sign);
            return false;
        }
        return solver_.add_near_share(tile, *share.source, sign, CANCELLATION_SHARE);
    }

    SplMap& map_;
    SplSourceIndex& index_;
    SplTileSolver solver_;
    std::optional<SplPreparedSource> before_;
    std::optional<SplPreparedSource> after_;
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
