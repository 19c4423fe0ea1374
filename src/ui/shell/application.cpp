/*
 * Wraps event delivery in a catch-all, so that an exception thrown by a receiver is reported and
 * the event counts as unhandled.
 */
#include "ui/shell/application.h"

#include "ui/shell/crash_handler.h"

namespace divuzez {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report_escaped_failure(std::current_exception());
        return false;
    }
}

} // namespace divuzez
