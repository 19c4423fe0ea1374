#pragma once

namespace divuzez {

// How the speaker view shows coverage. The plotter toolbar offers circles,
// the quality heatmap and the predicted sound level; the coverage toggle
// hides whichever is chosen.
enum class CoverageDisplay { Hidden, Circles, Heatmap, Spl };

} // namespace divuzez
