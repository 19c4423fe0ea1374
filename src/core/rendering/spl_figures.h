#pragma once

#include "core/rendering/spl_map.h"

#include <QString>
#include <optional>

namespace divuzez {

// How loud and how even a zone's map is. Levels in dB SPL; shares of the
// samples in percent.
struct SplFigures {
    size_t samples = 0;
    double min_db = 0.0;
    double max_db = 0.0;
    double mean_db = 0.0;   // arithmetic mean of the sample levels
    double median_db = 0.0; // the middle level, or the mean of the two middle ones
    double within_1db_pct = 0.0;
    double within_2db_pct = 0.0;
    double within_3db_pct = 0.0; // |level - median| <= 3 dB
    double at_target_pct = 0.0;  // level >= target - 3 dB
};

// The figures of the inside samples of a map. Nothing, with a reason, when no
// sample lies inside or a level is not a finite number (speaker values so
// extreme that the power sum leaves the range of doubles).
struct SplFiguresResult {
    std::optional<SplFigures> figures;
    QString error;
};
SplFiguresResult spl_figures(const SplMap& map, double target_spl_db);

} // namespace divuzez
