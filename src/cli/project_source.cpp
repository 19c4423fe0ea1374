/*
 * Opens the project named on the command line and guards what a command may write afterwards.
 * Opening resolves the argument to a file, loads it and derives its scale, and the result carries
 * the library along because the later checks query it. One check covers writing the project back
 * into the library, the other covers a separate output file. Each refusal is a CommandError, so a
 * caller that gets past a check may go on to write.
 */
#include "cli/project_source.h"

#include "cli/commands.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_import_check.h"
#include "core/persistence/project_lock.h"
#include "core/persistence/project_scale.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace divuzez::cli {

ProjectSource open_project(const QString& project) {
    set_root_level(spdlog::level::off);
    ProjectSource source;
    try {
        source.storage = std::make_unique<Storage>();
    } catch (const std::exception& e) {
        // A library that cannot be opened ends the command here, even when the project was given
        // by path, because loading goes through Storage too.
        throw CommandError{EXIT_USAGE, QString::fromUtf8(e.what())};
    }
    QString path = project;
    // An existing file wins over a project id with the same name. A folder is not a file, so its
    // name is still tried as an id.
    if (!QFileInfo(project).isFile()) {
        const std::optional<QString> library_path =
            source.storage->project_file_path(project.toStdString());
        if (!library_path || !QFileInfo(*library_path).isFile()) {
            throw CommandError{EXIT_USAGE,
                               QString("unknown project '%1': neither a project file nor a "
                                       "project id of the library")
                                   .arg(project)};
        }
        path = *library_path;
    }
    QString error;
    std::optional<ProjectDocument> document = source.storage->load_project_file(path, &error);
    if (!document)
        throw CommandError{EXIT_USAGE, error};
    source.document = std::move(*document);
    source.path = path;
    // A temporary manager is enough: the loader fills it from the document and the plain factor is
    // kept in the source.
    ScaleManager scale;
    load_project_scale(source.document, scale);
    source.scale_factor = scale.get_scale_factor();
    return source;
}

namespace {

// The path with symbolic links and "." / ".." resolved, also for a file that
// does not exist yet: its nearest existing folder is resolved and the rest of
// the path is kept.
QString resolved_path(const QString& path) {
    // For /a/link/new/out.html, where /a/link points to /b and "new" does not exist, rest grows to
    // "/out.html" and then "/new/out.html", and the result is /b/new/out.html. The loop stops at
    // the root, and cleanPath removes the doubled separator that a root folder gives.
    QString rest;
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    while (!info.exists() && !info.isRoot()) {
        rest = '/' + info.fileName() + rest;
        info = QFileInfo(info.absolutePath());
    }
    return QDir::cleanPath(info.canonicalFilePath() + rest);
}

// Expects a path that is already resolved, since only the folder is resolved here. The added
// separator keeps /data/library2 from counting as inside /data/library. A folder that does not
// exist has an empty canonical path and contains nothing.
bool is_inside(const QString& path, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && (path == root || path.startsWith(root + '/'));
}

void refuse_foreign_id(const ProjectSource& source, const LibraryWrite& write) {
    const ProjectDocument& document = source.document;
    const std::optional<QString> stored_path = source.storage->project_file_path(document.id());
    // No conflict is possible when the id has no file in the library yet, or when that file is the
    // very one that was read.
    if (!stored_path || !QFileInfo::exists(*stored_path) ||
        QFileInfo(*stored_path).canonicalFilePath() == QFileInfo(source.path).canonicalFilePath())
        return;
    QString error;
    const std::optional<ProjectDocument> stored =
        source.storage->load_project_file(*stored_path, &error);
    QString other;
    // An unreadable file counts as another project, because its identity cannot be compared. If
    // both name and creation time match, it is taken as the same project and may be replaced; one
    // difference is enough to refuse.
    if (!stored)
        other = QString("its file cannot be read: %1").arg(error);
    else if (stored->value("name") != document.value("name") ||
             stored->value("created_at") != document.value("created_at"))
        other = QString("'%1', created %2")
                    .arg(stored->name(), format::value_text(stored->value("created_at")));
    else
        return;
    QString message = QString("the id %1 of %2 belongs to another project of the library (%3); "
                              "nothing was written")
                          .arg(document.id_text(), source.path, other);
    if (write.offers_overrides)
        message += ". Add --new-id to write it into the library under a new id";
    throw CommandError{EXIT_USAGE, message};
}

void refuse_if_open_in_a_window(const ProjectSource& source, const LibraryWrite& write) {
    // Force skips the lock check alone; the id and import checks have already run by then.
    if (write.force)
        return;
    const ProjectDocument& document = source.document;
    const std::optional<QString> library_file = source.storage->project_file_path(document.id());
    if (!library_file)
        return;
    if (const std::optional<LockOwner> owner = ProjectLock::holder(*library_file)) {
        QString message = QString("project %1 is open in a window (%2); close it there first")
                              .arg(document.id_text(), owner->describe());
        if (write.offers_overrides)
            message += ", or give --force to write anyway";
        throw CommandError{EXIT_USAGE, message + "; the project is not written"};
    }
}

} // namespace

// new_id skips only the comparison with the stored project. The import check runs in every case,
// and the window check comes last.
void check_library_write(const ProjectSource& source, const LibraryWrite& write) {
    if (!write.new_id)
        refuse_foreign_id(source, write);
    if (const std::optional<QString> problem = project_import_problem(source.document.to_json()))
        throw CommandError{EXIT_USAGE, *problem + "; the project is not written"};
    refuse_if_open_in_a_window(source, write);
}

void check_output_path(const QString& path, const QString& option, const ProjectSource& source) {
    // Throws, so the code after a call to it can rely on the condition not holding.
    const auto refuse = [&](const QString& why) {
        throw CommandError{EXIT_USAGE,
                           QString("%1 %2: %3; nothing was written").arg(option, path, why)};
    };
    if (path.endsWith('/'))
        refuse("the path ends in a separator; give a file name");
    if (QFileInfo(path).isDir())
        refuse("this is a folder; give a file name");
    // Both sides are resolved before comparing, so a symbolic link or a ".." cannot hide that the
    // target is the source file or lies in the library.
    const QString target = resolved_path(path);
    if (target == resolved_path(source.path))
        refuse("this is the project file being read");
    if (is_inside(target, source.storage->app_dir()))
        refuse(QString("this is inside the project library %1, which only the application writes")
                   .arg(source.storage->app_dir()));
}

} // namespace divuzez::cli
