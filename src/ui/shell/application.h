#pragma once

#include <QApplication>

namespace divuzez {

// The program's application object: a failure escaping an event handler or
// slot is handed to the installed crash handler instead of ending the
// process, and the event loop carries on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace divuzez
