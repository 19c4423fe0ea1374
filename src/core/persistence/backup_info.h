#pragma once

#include <QString>

namespace divuzez {

// One backup of a project file as listed by Storage.
struct BackupInfo {
    QString path;          // full path of the backup file
    QString timestamp;     // the file name's time part, e.g. "20250301_142233"
    QString readable_time; // "2025-03-01 14:22:33", or the raw time part
    double modified = 0.0; // the file's modification time, seconds since the epoch
};

} // namespace divuzez
