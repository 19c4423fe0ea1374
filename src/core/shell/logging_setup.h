#pragma once

#include "core/support/logger.h"

#include <QString>

namespace divuzez {

// Number of daily log files kept in the log folder.
inline constexpr int LOG_FILES_KEPT = 7;

// Configures the outputs of every logger: the daily file
// `<app_dir>/logs/app_<YYYYmmdd>.log` (appended to, INFO and up, DEBUG and up
// in debug mode) and standard error (WARNING and up). Old daily files beyond
// the newest seven are deleted first. A log file that cannot be opened leaves
// console logging only. Returns null, with the reason in `error`, only when
// the log folder cannot be created.
Logger setup_logging(const QString& app_dir, bool debug_mode = false, QString* error = nullptr);

// Deletes the oldest `app_*.log` files of `log_dir` so that at most `keep`
// remain. Files that cannot be deleted are skipped.
void remove_old_log_files(const QString& log_dir, int keep = LOG_FILES_KEPT);

} // namespace divuzez
