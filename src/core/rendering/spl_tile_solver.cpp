#include "core/rendering/spl_tile_solver.h"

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

double farthest_squared(const SplBox& a, const SplBox& b) {
    return squared(std::max(a.x1 - b.x0, b.x1 - a.x0)) +
           squared(std::max(a.y1 - b.y0, b.y1 - a.y0));
}

// Gain and position moments about the tile's centre of the speakers one far
// term stands for.
struct Moments {
    double gain = 0.0;
    double first_x = 0.0;
    double first_y = 0.0;
    double second = 0.0;
};

// Adds the far term of speakers of one group whose squared distances to the
// tile's samples all lie in [a, b] (see the class comment).
void add_term(SplTileState& state, const SplSourceGroup& group, double a, double b,
              const Moments& m, double sign) {
    const SplPowerSlope at_a = spl_unit_power(group, a);
    const SplPowerSlope at_b = spl_unit_power(group, b);
    const double slope = b > a ? (at_b.power - at_a.power) / (b - a) : 0.0;
    const double error = std::max(0.0, 0.25 * (b - a) * (at_b.slope - at_a.slope));
    const double offset = at_a.power - slope * a - 0.5 * error;
    state.constant += sign * (offset * m.gain + slope * m.second);
    state.linear_x += sign * (-2.0 * slope * m.first_x);
    state.linear_y += sign * (-2.0 * slope * m.first_y);
    state.quadratic += sign * slope * m.gain;
    state.far_low += sign * m.gain * at_b.power;
    state.far_half_width += sign * m.gain * 0.5 * error;
}

SplBox point_box(const SplPreparedSource& s) {
    return {s.x, s.y, s.x, s.y};
}

void add_speaker_term(SplTileState& state, const SplSourceGroup& group, const SplPreparedSource& s,
                      const SplBox& tile, double sign) {
    const double dx = s.x - 0.5 * (tile.x0 + tile.x1);
    const double dy = s.y - 0.5 * (tile.y0 + tile.y1);
    add_term(state, group, nearest_squared(point_box(s), tile),
             farthest_squared(point_box(s), tile),
             {s.gain, s.gain * dx, s.gain * dy, s.gain * (dx * dx + dy * dy)}, sign);
}

} // namespace

SplTileSolver::SplTileSolver(const SplScene& scene, const SplSourceIndex& index, SplMap& map)
    : scene_(scene), index_(index), map_(map), tile_samples_(tile_samples(scene.resolution_ft)),
      tile_columns_((scene.columns + tile_samples_ - 1) / tile_samples_),
      tile_rows_((scene.rows + tile_samples_ - 1) / tile_samples_),
      tile_diagonal_(std::hypot(static_cast<double>(tile_samples_ - 1) * scene.resolution_ft,
                                static_cast<double>(tile_samples_ - 1) * scene.resolution_ft)) {}

size_t SplTileSolver::tile_samples(double resolution_ft) {
    const double samples = std::round(TILE_FT / resolution_ft);
    return static_cast<size_t>(std::clamp(std::isfinite(samples) ? samples : 8.0, 2.0, 12.0));
}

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

void SplTileSolver::add_far_share(SplTileState& state, const SplPreparedSource& s,
                                  const SplSlot& slot, size_t tile, double sign) const {
    const SplBox box = tile_box(tile);
    const SplSourceGroup& group = index_.groups()[s.group];
    if (slot.kind != SplSlot::Kind::Cell) {
        add_speaker_term(state, group, s, box, sign);
        return;
    }
    const SplBox cell = index_.cell_box(slot.level, slot.column, slot.row);
    const double dx = s.x - 0.5 * (box.x0 + box.x1);
    const double dy = s.y - 0.5 * (box.y0 + box.y1);
    add_term(state, group, nearest_squared(cell, box), farthest_squared(cell, box),
             {s.gain, s.gain * dx, s.gain * dy, s.gain * (dx * dx + dy * dy)}, sign);
}

bool SplTileSolver::add_near_share(size_t tile, const SplPreparedSource& s, double sign,
                                   double lost_share) {
    const SplBox box = tile_box(tile);
    const double cx = 0.5 * (box.x0 + box.x1);
    const double cy = 0.5 * (box.y0 + box.y1);
    bool lost = false;
    for_each_sample(tile, [&](size_t i, double dx, double dy) {
        if (!map_.inside[i])
            return;
        const double before = map_.near_power[i];
        map_.near_power[i] +=
            sign * spl_source_power(s, squared(cx + dx - s.x) + squared(cy + dy - s.y));
        lost = lost || map_.near_power[i] < lost_share * before;
    });
    return lost;
}

void SplTileSolver::visit(uint32_t cell_index, const SplBox& tile, double opening,
                          SplTileState& state) {
    const SplSourceIndex::Cell& cell = index_.cells()[cell_index];
    if (index_.cell_is_far(cell.level, cell.column, cell.row, tile, tile_diagonal_, opening)) {
        const SplBox box = index_.cell_box(cell.level, cell.column, cell.row);
        const double a = nearest_squared(box, tile);
        const double b = farthest_squared(box, tile);
        // The moments are about the cell's centre o; about the tile's centre
        // c they are m1 + G (o - c) and m2 + 2 (o - c).m1 + G |o - c|^2.
        const double ox = 0.5 * (box.x0 + box.x1) - 0.5 * (tile.x0 + tile.x1);
        const double oy = 0.5 * (box.y0 + box.y1) - 0.5 * (tile.y0 + tile.y1);
        for (uint32_t k = cell.first_moment; k < cell.first_moment + cell.moment_count; ++k) {
            const SplCellMoments& m = index_.moments()[k];
            add_term(
                state, index_.groups()[m.group], a, b,
                {m.gain, m.first_x + m.gain * ox, m.first_y + m.gain * oy,
                 m.second + 2.0 * (ox * m.first_x + oy * m.first_y) + m.gain * (ox * ox + oy * oy)},
                1.0);
        }
        return;
    }
    if (cell.level > 0) {
        for (uint32_t c = 0; c < cell.child_count; ++c)
            visit(cell.first_child + c, tile, opening, state);
        return;
    }
    const std::vector<uint32_t>& sorted = index_.sorted_sources();
    for (uint32_t i = cell.first_source; i < cell.first_source + cell.source_count; ++i) {
        const SplPreparedSource& s = index_.sources()[sorted[i]];
        if (SplSourceIndex::speaker_is_far(s, tile, tile_diagonal_, opening))
            add_speaker_term(state, index_.groups()[s.group], s, tile, 1.0);
        else
            near_.push_back(&s);
    }
}

void SplTileSolver::gather(size_t tile, double opening) {
    near_.clear();
    SplTileState state;
    const SplBox box = tile_box(tile);
    for (uint32_t top = 0; top < index_.top_count(); ++top)
        visit(top, box, opening, state);
    state.rule = map_.tiles[tile].rule;
    state.wider_failed_by = map_.tiles[tile].wider_failed_by;
    map_.tiles[tile] = state;
    const double cx = 0.5 * (box.x0 + box.x1);
    const double cy = 0.5 * (box.y0 + box.y1);
    for_each_sample(tile, [&](size_t i, double dx, double dy) {
        if (!map_.inside[i])
            return;
        const double x = cx + dx;
        const double y = cy + dy;
        double power = 0.0;
        for (const SplPreparedSource* s : near_)
            power += spl_source_power(*s, squared(x - s->x) + squared(y - s->y));
        map_.near_power[i] = power;
    });
}

double SplTileSolver::tolerance_excess(size_t tile) const {
    const SplTileState& state = map_.tiles[tile];
    double smallest = INFINITY;
    for_each_sample(tile, [&](size_t i, double, double) {
        if (map_.inside[i])
            smallest = std::min(smallest, map_.near_power[i]);
    });
    return state.far_half_width - map_.tolerance * (smallest + state.far_low);
}

bool SplTileSolver::within_tolerance(size_t tile) const {
    // Written so that a NaN fails.
    return tolerance_excess(tile) <= 0.0;
}

double SplTileSolver::peak_power(const SplPreparedSource& s, size_t tile) const {
    return spl_source_power(s, nearest_squared(point_box(s), tile_box(tile)));
}

void SplTileSolver::solve(size_t tile) {
    if (!tile_has_inside(tile)) {
        map_.tiles[tile] = {};
        return;
    }
    double failed_by = INFINITY;
    // Without a tolerance only the exact sum will do.
    const size_t first_rule = map_.tolerance > 0.0 ? 0 : OPENINGS.size() - 1;
    for (size_t rule = first_rule; rule < OPENINGS.size(); ++rule) {
        map_.tiles[tile].rule = static_cast<uint8_t>(rule);
        gather(tile, OPENINGS[rule]);
        const double excess = tolerance_excess(tile);
        if (rule + 1 == OPENINGS.size() || excess <= 0.0)
            break;
        // A NaN excess leaves no margin: any update recomputes the tile.
        failed_by = std::min(failed_by, excess > 0.0 ? excess : 0.0);
    }
    map_.tiles[tile].wider_failed_by = failed_by;
    write_levels(tile);
}

double SplTileSolver::smallest_power(size_t tile) const {
    double smallest = INFINITY;
    for_each_sample(tile, [&](size_t i, double, double) {
        if (map_.inside[i])
            smallest = std::min(smallest, map_.near_power[i]);
    });
    return smallest + map_.tiles[tile].far_low;
}

double SplTileSolver::far_change_bound(const SplTileState& change, size_t tile) const {
    const SplBox box = tile_box(tile);
    const double hx = 0.5 * (box.x1 - box.x0);
    const double hy = 0.5 * (box.y1 - box.y0);
    return std::abs(change.constant) + std::abs(change.linear_x) * hx +
           std::abs(change.linear_y) * hy + std::abs(change.quadratic) * (hx * hx + hy * hy) +
           std::abs(change.far_half_width);
}

void SplTileSolver::write_levels(size_t tile) {
    map_.tiles[tile].level_lag = 0.0;
    const SplTileState& t = map_.tiles[tile];
    for_each_sample(tile, [&](size_t i, double dx, double dy) {
        if (map_.inside[i])
            map_.levels_db[i] =
                10.0 * std::log10(map_.near_power[i] + t.constant + t.linear_x * dx +
                                  t.linear_y * dy + t.quadratic * (dx * dx + dy * dy));
    });
}

} // namespace divuzez
