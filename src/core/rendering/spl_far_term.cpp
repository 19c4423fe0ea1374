#include "core/rendering/spl_far_term.h"

#include <algorithm>

namespace divuzez {

namespace {

constexpr int OFFSET_BITS = 20;
constexpr int64_t OFFSET_LIMIT = int64_t{1} << (OFFSET_BITS - 1);
constexpr int LEVEL_BITS = 6;
constexpr int SHAPE_BITS = 3;
constexpr int GROUP_BITS = 64 - 2 * OFFSET_BITS - LEVEL_BITS - SHAPE_BITS - 1;
constexpr uint32_t GROUP_LIMIT = uint32_t{1} << GROUP_BITS;

size_t slot_of(uint64_t key, size_t mask) {
    // Fibonacci hashing spreads neighbouring offsets over the table.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
}

// The most a line lies above a convex function on [u0, u1], knowing its
// tangents at the two ends: the function is at least their maximum, so the
// gap is at most the line less that maximum, largest at an end or where the
// tangents cross.
double largest_gap(double line_at_u0, double line_slope, double u0, const SplPowerSlope& at_u0,
                   double u1, const SplPowerSlope& at_u1) {
    const auto gap_at = [&](double u) {
        const double line = line_at_u0 + line_slope * (u - u0);
        const double below =
            std::max(at_u0.power + at_u0.slope * (u - u0), at_u1.power + at_u1.slope * (u - u1));
        return line - below;
    };
    double largest = std::max(gap_at(u0), gap_at(u1));
    const double turn = at_u1.slope - at_u0.slope;
    if (turn > 0.0) {
        const double cross =
            (at_u0.power - at_u1.power + at_u1.slope * u1 - at_u0.slope * u0) / turn;
        largest = std::max(largest, gap_at(std::clamp(cross, u0, u1)));
    }
    return largest;
}

} // namespace

SplFarTerm spl_far_term(const SplSourceGroup& group, double a, double b) {
    const SplPowerSlope at_a = spl_unit_power(group, a);
    const SplPowerSlope at_b = spl_unit_power(group, b);
    SplFarTerm term;
    term.slope = b > a ? (at_b.power - at_a.power) / (b - a) : 0.0;
    // The secant lies above the function and above it by at most the gap to
    // the tangents: with the tangent at the middle too, the gap is at most
    // the larger of the two halves', about half of the two ends' alone
    // (which is at most (b - a) (phi'(b) - phi'(a)) / 4).
    double error = std::max(0.0, 0.25 * (b - a) * (at_b.slope - at_a.slope));
    if (b > a) {
        const double m = 0.5 * (a + b);
        const SplPowerSlope at_m = spl_unit_power(group, m);
        const double halves =
            std::max(largest_gap(at_a.power, term.slope, a, at_a, m, at_m),
                     largest_gap(at_a.power + term.slope * (m - a), term.slope, m, at_m, b, at_b));
        error = std::min(error, std::max(0.0, halves));
    }
    term.offset = at_a.power - term.slope * a - 0.5 * error;
    term.half_width = 0.5 * error;
    term.low = at_b.power;
    return term;
}

void add_far_term(SplTileState& state, const SplFarTerm& term, const SplMoments& m, double sign) {
    state.constant += sign * (term.offset * m.gain + term.slope * m.second);
    state.linear_x += sign * (-2.0 * term.slope * m.first_x);
    state.linear_y += sign * (-2.0 * term.slope * m.first_y);
    state.quadratic += sign * term.slope * m.gain;
    state.far_low += sign * m.gain * term.low;
    state.far_half_width += sign * m.gain * term.half_width;
}

bool SplFarTermCache::key_of(uint32_t group, int level, int shape, int64_t dx, int64_t dy,
                             uint64_t& key) {
    if (group >= GROUP_LIMIT || level < 0 || level >= (1 << LEVEL_BITS) || shape < 0 ||
        shape >= (1 << SHAPE_BITS) || dx <= -OFFSET_LIMIT || dx >= OFFSET_LIMIT ||
        dy <= -OFFSET_LIMIT || dy >= OFFSET_LIMIT)
        return false;
    const uint64_t mask = (uint64_t{1} << OFFSET_BITS) - 1;
    // A leading 1 keeps every key from 0, the empty entry's mark.
    key = (uint64_t{1} << GROUP_BITS) | group;
    key = (key << LEVEL_BITS) | static_cast<uint64_t>(level);
    key = (key << SHAPE_BITS) | static_cast<uint64_t>(shape);
    key = (key << OFFSET_BITS) | (static_cast<uint64_t>(dx) & mask);
    key = (key << OFFSET_BITS) | (static_cast<uint64_t>(dy) & mask);
    return true;
}

const SplFarTerm* SplFarTermCache::find(uint64_t key) const {
    if (entries_.empty())
        return nullptr;
    const size_t mask = entries_.size() - 1;
    for (size_t at = slot_of(key, mask);; at = (at + 1) & mask) {
        if (entries_[at].key == key)
            return &entries_[at].term;
        if (entries_[at].key == 0)
            return nullptr;
    }
}

void SplFarTermCache::insert(uint64_t key, const SplFarTerm& term) {
    if (2 * (used_ + 1) > entries_.size())
        grow();
    const size_t mask = entries_.size() - 1;
    size_t at = slot_of(key, mask);
    while (entries_[at].key != 0 && entries_[at].key != key)
        at = (at + 1) & mask;
    if (entries_[at].key == 0)
        ++used_;
    entries_[at] = {key, term};
}

void SplFarTermCache::grow() {
    std::vector<Entry> old = std::move(entries_);
    entries_.assign(std::max<size_t>(1024, 2 * old.size()), Entry{});
    used_ = 0;
    for (const Entry& e : old) {
        if (e.key != 0)
            insert(e.key, e.term);
    }
}

} // namespace divuzez
