#pragma once

#include <QString>

namespace divuzez {

// Remembers each start of the program in the crash report folder, so that a
// start can tell whether the previous run left a crash report behind (a run
// ended by a fatal signal cannot write to the log).
//
// Returns the newest `crash_*.log` in `crash_dir` written since the previous
// call for that folder (any report on the first call), or empty text; then
// marks this start. A marker that cannot be written is not an error: the
// same report is then named again next time.
QString crash_report_since_last_start(const QString& crash_dir);

} // namespace divuzez
