#include "ui/shell/application.h"

#include "ui/shell/crash_handler.h"

namespace divuzez {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    return run_guarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace divuzez
