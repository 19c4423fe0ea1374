#pragma once

#include <QString>
#include <QStringList>

namespace divuzez {

// Name of the per-user start-up folder inside the home folder.
inline constexpr char APP_DIR_NAME[] = "Zariduvi";

// Subfolders created inside the start-up folder, in creation order.
QStringList application_subfolders();

struct DirectorySetup {
    QString app_dir;                // the start-up folder (set even on failure)
    bool ok = false;                //
    bool permission_denied = false; // the failure was a refused permission
    QString error;                  // readable reason when !ok
};

// Creates `<home>/Zariduvi` and its subfolders; existing folders are left as
// they are. Never throws: the outcome says what went wrong.
DirectorySetup setup_application_directories(const QString& home);

// Same, for the user's home folder.
DirectorySetup setup_application_directories();

} // namespace divuzez
