// The page's project-level actions: new, edit details, import, delete, export,
// and restoring a damaged project from one of its backups.

#include "core/document/project_manager.h"
#include "core/persistence/project_import_check.h"
#include "core/persistence/storage.h"
#include "core/support/app_paths.h"
#include "core/support/formatting.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/dialogs/input_prompt.h"
#include "ui/projects/project_details_format.h"
#include "ui/projects/project_dialog.h"
#include "ui/projects/project_tab.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace divuzez {

namespace {

const char* const PROJECT_FILE_FILTER = "Project Files (*.json)";

// A file name proposed from a project name: path separators and characters
// that most file systems refuse become "_".
QString proposed_file_name(const QString& name) {
    QString stem = name.trimmed();
    for (QChar& c : stem) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) {
            c = QLatin1Char('_');
        }
    }
    if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String("..")) {
        stem = QStringLiteral("Project");
    }
    return stem + QStringLiteral(".json");
}

} // namespace

void ProjectTab::on_new_project() {
    ProjectDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    Json data = dialog.get_project_data();
    const QString name = QString::fromStdString(data.value("name", std::string()));
    const QString description = QString::fromStdString(data.value("description", std::string()));
    data.erase("name");
    data.erase("description");
    const std::optional<ProjectDocument> created =
        project_manager_.create_new_project(name, description, data);
    if (!created) {
        show_error(project_manager_.last_save_error());
        return;
    }
    const QString id = created->id_text();
    load_projects();
    select_project_by_id(id);
    current_project_id_ = id;
    emit project_selected(id, created->name());
}

void ProjectTab::on_edit_project() {
    const QString id = current_project_id_;
    const std::optional<ProjectDocument> project =
        id.isEmpty() ? std::nullopt : storage_.load_project(Json(id.toStdString()));
    if (!project) {
        show_error(tr("Failed to load project %1").arg(id));
        return;
    }
    ProjectDialog dialog(this, project->to_json());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QString reason;
    const std::optional<ProjectDocument> saved =
        storage_.save_project(dialog.get_project_data(), &reason);
    if (!saved) {
        show_error(Storage::not_saved(reason));
        return;
    }
    // The file now holds the new details over the last saved sections. When
    // this is the project open in the editor, its document takes the details
    // over too, keeping its unsaved zones and layouts and its modification
    // flags, so that the next save neither undoes the details nor loses the
    // editor's work. The editor pages are not reloaded for the same reason.
    if (is_open_project(id)) {
        project_manager_.update_project_details(saved->to_json());
    }
    load_projects();
    select_project_by_id(id);
    emit project_details_changed(id, saved->name());
}

void ProjectTab::on_open_project() {
    const QString path = FileChooser::get_open_file_name(
        this, tr("Open Project"), app_paths::home_dir(), tr(PROJECT_FILE_FILTER));
    if (path.isEmpty()) {
        return;
    }
    std::string error;
    const std::optional<Json> data = json_io::read_file(path, &error);
    if (!data) {
        LOG_ERROR(log_, "Failed to open project file {}: {}", path, error);
        show_error(tr("Failed to open project: %1").arg(QString::fromStdString(error)));
        return;
    }
    // A file the library would refuse is reported before asking whether it
    // may replace a stored project.
    if (const std::optional<QString> problem = project_import_problem(*data)) {
        LOG_ERROR(log_, "Refused to import project from {}: {}", path, *problem);
        show_error(tr("Failed to import project: %1").arg(*problem));
        return;
    }
    if (!confirm_replacing(*data)) {
        LOG_INFO(log_, "Import of {} cancelled; the stored project is kept", path);
        return;
    }
    QString reason;
    const std::optional<ProjectDocument> saved = storage_.import_project(*data, &reason);
    if (!saved) {
        LOG_ERROR(log_, "Failed to import project from {}: {}", path, reason);
        show_error(tr("Failed to import project: %1").arg(reason));
        return;
    }
    LOG_INFO(log_, "Project imported from {}: {}", path, saved->id_text());
    load_projects();
    select_project_by_id(saved->id_text());
    emit project_imported(saved->id_text());
}

bool ProjectTab::confirm_replacing(const Json& imported) {
    const Json id = imported.is_object() ? imported.value("id", Json()) : Json();
    const std::optional<QString> path =
        id.is_null() ? std::nullopt : storage_.project_file_path(id);
    if (!path || !QFileInfo::exists(*path)) {
        // Nothing to replace; a file the import cannot use is refused by the save.
        return true;
    }
    // The date is shown as the list rows show theirs (the date part of
    // `last_modified`); a stored file that cannot be read or has no time is
    // dated by the file itself.
    const std::optional<ProjectDocument> existing = storage_.load_project(id);
    QString name = existing ? existing->name() : QString();
    if (name.isEmpty()) {
        name = tr("Unnamed Project");
    }
    QString date =
        existing ? project_details::date_part(existing->to_json(), "last_modified") : QString();
    if (date.isEmpty()) {
        date = QFileInfo(*path).lastModified().toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString question =
        tr("A project with this id already exists: \"%1\", last modified %2. Replace it?")
            .arg(format::isolated(name), date);
    // Replacing the project open in the editor reloads it from the imported
    // file, so edits not saved yet would be gone.
    const Json& open_id = project_manager_.get_current_project_id();
    const bool loses_edits = !open_id.is_null() && storage_.project_file_path(open_id) == path &&
                             project_manager_.has_unsaved_changes();
    if (loses_edits) {
        question += tr("\n\nThe project is open in the editor with unsaved changes; they will "
                       "be lost.");
    }
    return ConfirmDialog::ask(this, tr("Import Project"), question, tr("Replace"), tr("Cancel"),
                              loses_edits);
}

void ProjectTab::on_delete_project() {
    const QString id = current_project_id_;
    if (id.isEmpty()) {
        return;
    }
    if (!ConfirmDialog::ask(
            this, tr("Delete Project"),
            tr("Are you sure you want to delete this project? This cannot be undone."),
            tr("Delete Project"), tr("Cancel"), true)) {
        return;
    }
    if (!storage_.delete_project(Json(id.toStdString()))) {
        show_error(tr("Failed to delete project"));
        return;
    }
    load_projects();
    list_->clearSelection();
    show_nothing();
    emit project_deleted(id);
}

void ProjectTab::on_export_project() {
    const QString id = current_project_id_;
    const std::optional<ProjectDocument> project =
        id.isEmpty() ? std::nullopt : storage_.load_project(Json(id.toStdString()));
    if (!project) {
        show_error(tr("Failed to load project for export"));
        return;
    }
    const QString proposed =
        QDir(app_paths::home_dir()).filePath(proposed_file_name(project->name()));
    const QString path = FileChooser::get_save_file_name(this, tr("Export Project"), proposed,
                                                         tr(PROJECT_FILE_FILTER));
    if (path.isEmpty()) {
        return;
    }
    const FileWriteResult written =
        json_io::write_file_atomic(path, project->to_json(), json_io::TextMode::AsciiEscaped);
    if (!written) {
        LOG_ERROR(log_, "Failed to export project {}: {}", id, written.detail());
        show_error(tr("Failed to export project: %1").arg(written.message()));
        return;
    }
    LOG_INFO(log_, "Project {} exported to {}", id, path);
    AlertDialog::show_info(this, tr("Success"), tr("Project exported to:\n%1").arg(path));
}

void ProjectTab::restore_from_backup(const QString& project_id) {
    const std::vector<BackupInfo> backups =
        storage_.get_project_backups(Json(project_id.toStdString()));
    if (backups.empty()) {
        AlertDialog::show_info(this, tr("Restore from Backup"),
                               tr("There are no backups of this project."));
        return;
    }
    QStringList times;
    for (const BackupInfo& backup : backups) {
        times << backup.readable_time;
    }
    const std::optional<QString> chosen =
        InputPrompt::get_item(this, tr("Restore from Backup"),
                              tr("The project file cannot be read. Restore the backup of:"), times);
    const qsizetype index = chosen ? times.indexOf(*chosen) : -1;
    if (index < 0) {
        return;
    }
    const QString& path = backups[static_cast<size_t>(index)].path;
    const std::optional<ProjectDocument> restored = storage_.restore_backup(path);
    if (!restored) {
        show_error(tr("Failed to restore the backup of %1").arg(*chosen));
        return;
    }
    LOG_INFO(log_, "Project {} restored from backup {}", project_id, path);
    load_projects();
    select_project_by_id(restored->id_text());
}

} // namespace divuzez
