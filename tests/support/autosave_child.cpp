// The application's main window as a user leaves it: it opens the project
// whose id is the first argument, makes one edit that is not saved (a zone
// added through the design, as drawing one does), prints "edited" and runs
// with an autosave interval of one second until it is killed.

#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "core/shell/version.h"
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    QApplication::setApplicationName(divuzez::APP_NAME);
    divuzez::Storage storage;
    divuzez::MainWindow window(storage);
    window.set_autosave_interval(1);
    window.show();
    if (!window.load_project(divuzez::Json(std::stoll(argv[1]))))
        return 1;
    divuzez::ZoneRecord zone;
    zone.set_id("unsaved work");
    zone.set("name", "Bar \u00e9");
    window.project_manager().design().add_zone(zone, "Draw Zone");
    std::puts("edited");
    std::fflush(stdout);
    return QApplication::exec();
}
