#pragma once

#include <QString>

namespace divuzez::app_paths {

// Folder of the data files shipped with the program (default speaker profiles,
// configuration, interface images): `share/divuzez` beside the executable's
// `bin` folder, in the build tree as in an installed tree.
QString data_dir();

// Folder of the program's loadable modules (the PDF page renderer):
// `lib/divuzez` beside the executable's `bin` folder, like data_dir; empty
// when the executable's own path cannot be read.
QString module_dir();

// The user's home folder.
QString home_dir();

// The user's own configuration folder, `divuzez` inside $XDG_CONFIG_HOME
// (~/.config when unset). Used when the program's configuration folder
// cannot be written, as in a system-wide installation.
QString user_config_dir();

} // namespace divuzez::app_paths
