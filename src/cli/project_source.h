#pragma once

#include "cli/command_options.h"
#include "core/persistence/project_document.h"
#include "core/persistence/storage.h"

#include <QString>
#include <memory>

namespace divuzez::cli {

// A project named on the command line, with the library it was opened in.
struct ProjectSource {
    std::unique_ptr<Storage> storage;
    ProjectDocument document;
    // The file the document was read from.
    QString path;
    // Pixels per foot, by the rule the application opens the project with
    // (load_project_scale).
    double scale_factor = 12.0;
};

// The PROJECT argument of the project commands, as their help describes it.
inline const ArgumentSyntax PROJECT_ARGUMENT{
    QStringLiteral("PROJECT"),
    QStringLiteral("a project id of your library (~/.Zariduvi/projects) or the\n"
                   "path of a project file")};

// The common start of every project command: silences the library's log
// (its lines would mix with the command's own one-line messages), opens the
// library and reads PROJECT, the path of an existing project file or else the
// id of a project in the library. Throws CommandError(EXIT_USAGE) with a
// one-line reason when either fails.
ProjectSource open_project(const QString& project);

// How a command that writes its project back into the library may go past
// check_library_write.
struct LibraryWrite {
    // The command gave the project a new id, so it cannot replace another.
    bool new_id = false;
    // Write even while a window has the project open (--force).
    bool force = false;
    // The command offers --new-id and --force, so its refusals name them.
    bool offers_overrides = false;
};

// Refuses, with CommandError(EXIT_USAGE), to write the project back into the
// library when the application could not open it there under a safe file
// name, when a project file given by path carries the id of another project
// of the library (another name or creation time), or when a window is
// editing it: the window would overwrite the change with its next save.
void check_library_write(const ProjectSource& source, const LibraryWrite& write = {});

// Refuses, with CommandError(EXIT_USAGE), an output path given with `option`
// that names no file (a folder, or a path ending in a separator), that is the
// project file being read, or that lies inside the project library (projects
// and their assets, backups, speaker profiles, settings): a report or a
// picture never replaces what the application keeps.
void check_output_path(const QString& path, const QString& option, const ProjectSource& source);

} // namespace divuzez::cli
