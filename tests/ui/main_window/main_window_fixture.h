#pragma once

// Shared set-up of the main window tests: a fresh storage folder in the test
// home for every test function, and small helpers to create projects.

#include "core/persistence/storage.h"
#include "core/support/json_io.h"

#include <QDir>
#include <QString>
#include <memory>

namespace divuzez::test {

inline std::unique_ptr<Storage> fresh_storage() {
    QDir(QDir::homePath() + QStringLiteral("/.Zariduvi")).removeRecursively();
    return std::make_unique<Storage>();
}

// Writes a project file with the given id and name (and optional extra keys).
inline void write_project(Storage& storage, qint64 id, const QString& name,
                          const Json& extra = Json::object()) {
    Json project = {{"id", id}, {"name", name.toStdString()}, {"description", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        project[it.key()] = it.value();
    }
    storage.save_project(project);
}

inline Json read_json(const QString& path) {
    return json_io::read_file(path).value_or(Json());
}

} // namespace divuzez::test
