/*
 * Sends a modal dialog either to its own event loop or to a single handler shared by the whole
 * process. Installing a handler hands back the old one, which ScopedDialogResponder keeps and
 * restores, so nested scopes must end in reverse order of their creation.
 */
#include "ui/dialogs/dialog_responder.h"

#include <QDialog>
#include <utility>

namespace divuzez {

DialogResponder::Handler& DialogResponder::handler() {
    static Handler installed;
    return installed;
}

DialogResponder::Handler DialogResponder::install(Handler handler_function) {
    return std::exchange(handler(), std::move(handler_function));
}

void DialogResponder::uninstall() {
    handler() = nullptr;
}

bool DialogResponder::is_installed() {
    return static_cast<bool>(handler());
}

int DialogResponder::run(QDialog& dialog) {
    if (!is_installed()) {
        return dialog.exec();
    }
    // Copy first: the handler may install another one while it runs.
    const Handler answer = handler();
    const int result = answer(dialog);
    // A handler may return a number without closing the dialog, so the code is stored for callers
    // that read result() later.
    dialog.setResult(result);
    return result;
}

ScopedDialogResponder::ScopedDialogResponder(DialogResponder::Handler handler)
    : previous_(DialogResponder::install(std::move(handler))) {}

ScopedDialogResponder::~ScopedDialogResponder() {
    DialogResponder::install(std::move(previous_));
}

} // namespace divuzez
