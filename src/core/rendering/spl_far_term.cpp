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

} // namespace

SplFarTerm spl_far_term(const SplSourceGroup& group, double a, double b) {
    const SplPowerSlope at_a = spl_unit_power(group, a);
    const SplPowerSlope at_b = spl_unit_power(group, b);
    SplFarTerm term;
    term.slope = b > a ? (at_b.power - at_a.power) / (b - a) : 0.0;
    const double error = std::max(0.0, 0.25 * (b - a) * (at_b.slope - at_a.slope));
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
