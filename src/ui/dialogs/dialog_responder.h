#pragma once

#include <functional>

class QDialog;

namespace divuzez {

// The one place where the program's modal dialogs are run. Normally it runs a
// dialog's own event loop; when a handler is installed (tests, scripted
// sessions), the handler answers instead and no window is shown. The handler
// receives the fully built dialog, so it can read its texts, press one of its
// buttons, or simply return a result code.
class DialogResponder {
public:
    using Handler = std::function<int(QDialog& dialog)>;

    // Installs `handler` and returns the one it replaces (possibly empty).
    static Handler install(Handler handler);
    static void uninstall();
    static bool is_installed();

    // Runs `dialog` modally, or lets the installed handler answer for it.
    // Returns the dialog's result code.
    static int run(QDialog& dialog);

private:
    static Handler& handler();
};

// Installs a handler for its lifetime and puts the previous one back afterwards.
class ScopedDialogResponder {
public:
    explicit ScopedDialogResponder(DialogResponder::Handler handler);
    ~ScopedDialogResponder();
    ScopedDialogResponder(const ScopedDialogResponder&) = delete;
    ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;

private:
    DialogResponder::Handler previous_;
};

} // namespace divuzez
