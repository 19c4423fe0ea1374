#pragma once

#include "core/rendering/spl_map.h"

namespace divuzez {

// Brings the map of `before` up to date with `after` when they differ by one
// speaker: moved, changed, added or removed (or not at all). The map is a power sum, so only
// that speaker's share changes: at every tile it is taken away as the cut
// placed it before and added as the cut places it now (exactly at the near
// samples, as a far term of its own or of its cell farther away). The result equals
// compute_spl_map(after) up to rounding:
// - a tile that needed a narrower opening than the widest keeps it only
//   while the speaker provably cannot make a wider one pass (its margin of
//   failure is kept with the tile, and each update takes off the most it can
//   move a wider check); else the tile is computed again as a whole, as a
//   full computation would choose its opening afresh. Where the speaker keeps
//   the same cell term at a wider opening, only that opening's far
//   polynomial moves, and its check by at most tolerance x gain x |slope| x
//   the largest change of u (SplTileSolver::largest_u_change): a drag wears
//   the margin down by what the speaker changes, not by its whole power;
// - a tile whose sums no longer meet the tolerance is computed again;
// - a subtraction that loses most of a sum (a speaker that made up nearly
//   all of a sample's power taken away) would leave mostly rounding error, so
//   such a tile is computed again from its speakers.
// A far change below a millionth of a tile's power is not written out to its
// levels until such changes add up to 1e-4 (0.0004 dB); the sums stay exact.
// False, with the map untouched, when the scenes differ otherwise (grid,
// outline, several speakers, speaker groups): compute the map anew.
bool update_spl_map(SplMap& map, const SplScene& before, const SplScene& after);

} // namespace divuzez
