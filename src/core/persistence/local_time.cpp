/*
 * Turns times into local-time text, with the fraction of the current second added by hand after
 * the whole seconds are formatted.
 */
#include "core/persistence/local_time.h"

#include <chrono>

namespace divuzez {

QString iso_local_now() {
    using namespace std::chrono;
    const qint64 micros =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 seconds = micros / 1'000'000;
    const qint64 fraction = micros % 1'000'000;
    QString text =
        QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Padding to six digits keeps the value: 1234 microseconds become ".001234", not ".1234".
    if (fraction != 0)
        text += QStringLiteral(".%1").arg(fraction, 6, 10, QLatin1Char('0'));
    return text;
}

QString file_stamp(const QDateTime& local_time) {
    return local_time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

} // namespace divuzez
