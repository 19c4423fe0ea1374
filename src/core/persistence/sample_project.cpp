#include "core/persistence/sample_project.h"

#include "core/persistence/local_time.h"
#include "core/persistence/storage.h"
#include "core/support/app_paths.h"
#include "core/support/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace divuzez::sample_project {

namespace {

Logger& logger() {
    static Logger log = get_logger("sample_project");
    return log;
}

bool fail(QString* error, const QString& reason) {
    LOG_ERROR(logger(), "Cannot add the sample project: {}", reason);
    if (error)
        *error = reason;
    return false;
}

// A whole-second id from now on whose project file and assets folder are
// both unused, so the copy neither replaces a project nor mixes its plan
// with the assets a deleted project left behind.
qint64 unused_project_id(const Storage& storage) {
    qint64 id = QDateTime::currentSecsSinceEpoch();
    const QDir projects(storage.projects_dir());
    while (projects.exists(QStringLiteral("%1.json").arg(id)) ||
           projects.exists(QStringLiteral("%1_assets").arg(id)))
        ++id;
    return id;
}

// Copies the plan named by the sample's zones section (a file beside the
// shipped project) into the new project's assets and names the copy there.
bool copy_plan(const Storage& storage, ProjectDocument& project, QString* error) {
    ZonesData* zones = project.zones_data();
    const QString source = shipped_plan(project);
    if (zones == nullptr || source.isEmpty())
        return fail(error, QStringLiteral("the sample project names no floor plan"));
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("the sample's floor plan is missing: %1").arg(source));
    const std::optional<QString> copy = storage.copy_background_for_project(project.id(), source);
    if (!copy)
        return fail(error, QStringLiteral("could not copy the sample's floor plan into %1")
                               .arg(storage.projects_dir()));
    zones->set_background_path(*copy);
    return true;
}

} // namespace

QString shipped_file() {
    return QDir(app_paths::data_dir()).filePath("data/sample_project/the_copper_table.json");
}

QString shipped_plan(const ProjectDocument& sample) {
    const ZonesData* zones = sample.zones_data();
    const QString plan = zones ? zones->background_path().value_or(QString()) : QString();
    return plan.isEmpty() ? QString() : QFileInfo(shipped_file()).dir().filePath(plan);
}

std::optional<ProjectDocument> add_to_library(const Storage& storage, QString* error) {
    const QString path = shipped_file();
    QString reason;
    std::optional<ProjectDocument> project = storage.load_project_file(path, &reason);
    if (!project) {
        fail(error, QStringLiteral("the sample project is missing or damaged: %1").arg(reason));
        return std::nullopt;
    }
    const qint64 id = unused_project_id(storage);
    project->set("id", id);
    const std::string now = iso_local_now().toStdString();
    project->set("created_at", now);
    project->set("last_modified", now);
    std::optional<ProjectDocument> saved;
    if (copy_plan(storage, *project, error)) {
        saved = storage.import_project(project->to_json(), &reason);
        if (!saved)
            fail(error, QStringLiteral("the sample project could not be saved in %1 (%2)")
                            .arg(storage.projects_dir(), reason));
    }
    if (!saved) {
        // The assets folder was unused before (see unused_project_id), so
        // whatever is in it now belongs to this failed copy.
        QDir(QDir(storage.projects_dir()).filePath(QStringLiteral("%1_assets").arg(id)))
            .removeRecursively();
        return std::nullopt;
    }
    LOG_INFO(logger(), "Sample project added to the library as {}", id);
    return saved;
}

} // namespace divuzez::sample_project
