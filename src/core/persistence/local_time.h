#pragma once

#include <QDateTime>
#include <QString>

namespace divuzez {

// The current local time in ISO 8601 without zone, with microseconds
// ("2025-03-01T14:22:33.123456"); the fraction is left out when it is zero.
QString iso_local_now();

// A local time as a file-name stamp, "YYYYmmdd_HHMMSS".
QString file_stamp(const QDateTime& local_time);

} // namespace divuzez
