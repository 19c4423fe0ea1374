#include "core/shell/crash_history.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace divuzez {

namespace {

// A file whose modification time is the last start. The system stamps it
// by writing, with the same clock that stamps the reports (a coarser one than
// the program's own), so that a report written right after a start counts as
// newer.
constexpr char LAST_START_MARKER[] = ".last_start";

void mark_start(const QString& marker_path) {
    QFile marker(marker_path);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + '\n');
}

} // namespace

QString crash_report_since_last_start(const QString& crash_dir) {
    const QDir folder(crash_dir);
    const QString marker_path = folder.filePath(LAST_START_MARKER);
    const QFileInfo marker(marker_path);
    const QDateTime last_start = marker.exists() ? marker.lastModified() : QDateTime();

    QString newest;
    QDateTime newest_time;
    const QFileInfoList reports =
        folder.entryInfoList({QStringLiteral("crash_*.log")}, QDir::Files, QDir::Name);
    for (const QFileInfo& report : reports) {
        const QDateTime written = report.lastModified();
        if (last_start.isValid() && written < last_start)
            continue;
        if (newest.isEmpty() || written >= newest_time) {
            newest = report.absoluteFilePath();
            newest_time = written;
        }
    }
    mark_start(marker_path);
    return newest;
}

} // namespace divuzez
