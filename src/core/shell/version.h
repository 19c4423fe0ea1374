#pragma once

#include <QString>
#include <QStringList>

namespace divuzez {

// Identity handed to the Qt application object and written to the logs.
inline constexpr char APP_NAME[] = "Divuzez";
inline constexpr char APP_ORGANIZATION[] = "Dodedoror";
// The organisation's domain; change it here to rebrand a build.
inline constexpr char APP_DOMAIN[] = "dodedoror.com";

// Application version as parts: major, minor, patch and an optional label,
// as the build sets them (the project version in CMakeLists.txt and
// DIVUZEZ_VERSION_LABEL).
QStringList version_parts();

// "{major}.{minor}.{patch}" plus "-{label}" when a non-empty fourth part
// exists; `fallback` when fewer than three parts are given.
QString version_string_from(const QStringList& parts, const QString& fallback);

// The display version of this build, such as "0.9.3-beta".
QString get_version_string();

} // namespace divuzez
