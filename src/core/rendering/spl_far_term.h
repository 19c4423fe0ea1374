#pragma once

#include "core/rendering/spl_map.h"
#include "core/rendering/spl_source_index.h"

#include <cstdint>
#include <vector>

namespace divuzez {

// The far term of speakers of one group whose squared distances to a box of
// samples all lie in [a, b] (spl_tile_solver.h): per unit gain the power is
// taken as offset + slope u, within half_width either way, and is at least
// low anywhere in the box.
struct SplFarTerm {
    double slope = 0.0;
    double offset = 0.0;
    double half_width = 0.0;
    double low = 0.0;
};
SplFarTerm spl_far_term(const SplSourceGroup& group, double a, double b);

// Gain and position moments, about the centre the far part is summed about,
// of the speakers one far term stands for.
struct SplMoments {
    double gain = 0.0;
    double first_x = 0.0;
    double first_y = 0.0;
    double second = 0.0;
};

// Adds (sign 1) or takes away (-1) a far term to a far part.
void add_far_term(SplTileState& state, const SplFarTerm& term, const SplMoments& m, double sign);

// Far terms by the shape of their range: a cell and a block of tiles on the
// same lattice have the same [a, b] wherever the pair stands, so a map needs
// each shape once per group instead of once per pair. Open addressing on a
// packed key; shapes the key cannot hold are not kept.
class SplFarTermCache {
public:
    // The key of a pair: the group, the block's level, the cell's size
    // against the block's (`shape`, 0 to 7) and the cell's offset from the
    // block in the finer of their units. False when it does not fit.
    static bool key_of(uint32_t group, int level, int shape, int64_t dx, int64_t dy, uint64_t& key);
    // The term stored under a key, or nullptr.
    const SplFarTerm* find(uint64_t key) const;
    void insert(uint64_t key, const SplFarTerm& term);

private:
    struct Entry {
        uint64_t key = 0; // 0: empty (stored keys are never 0)
        SplFarTerm term;
    };
    void grow();
    std::vector<Entry> entries_;
    size_t used_ = 0;
};

} // namespace divuzez
