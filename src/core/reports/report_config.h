#pragma once

#include <functional>

namespace divuzez {

// Options of one report generation. A formatter given none uses these defaults.
struct ReportConfig {
    bool include_thumbnails = true;   // visual HTML report
    bool include_snapshots = true;    // visual HTML report
    bool include_measurements = true; // visual HTML report
    bool high_resolution = true;      // carried along; no format reads it
    int page_margins = 20;            // PDF, millimetres on every side
    int dpi = 1200;                   // PDF
    // Called between the long steps of a report (each picture), so a window
    // showing progress can repaint and take a click on its Cancel button.
    std::function<void()> on_progress;
};

} // namespace divuzez
