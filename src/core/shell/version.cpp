/*
 * Joins the build's version macros into display text: 0, 9, 3 and beta become 0.9.3-beta.
 */
#include "core/shell/version.h"

namespace divuzez {

QStringList version_parts() {
    return {DIVUZEZ_VERSION_MAJOR, DIVUZEZ_VERSION_MINOR, DIVUZEZ_VERSION_PATCH,
            DIVUZEZ_VERSION_LABEL};
}

QString version_string_from(const QStringList& parts, const QString& fallback) {
    if (parts.size() < 3)
        return fallback;
    QString text = parts.mid(0, 3).join('.');
    // An empty label adds no dash, and parts after the fourth are ignored.
    if (parts.size() > 3 && !parts.at(3).isEmpty())
        text += '-' + parts.at(3);
    return text;
}

QString get_version_string() {
    return version_string_from(version_parts(), QString());
}

} // namespace divuzez
