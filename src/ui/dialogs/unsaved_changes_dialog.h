#pragma once

#include "ui/dialogs/standard_dialog.h"

namespace divuzez {

// Asks whether to save pending changes before going on. Running it returns
// CANCEL, SAVE or DONT_SAVE; Enter chooses Save, Escape and closing the
// window choose Cancel.
class UnsavedChangesDialog : public StandardDialog {
    Q_OBJECT

public:
    static constexpr int CANCEL = 0;
    static constexpr int SAVE = 1;
    static constexpr int DONT_SAVE = 2;

    // An empty message shows a general question about continuing.
    explicit UnsavedChangesDialog(const QString& message = QString(), QWidget* parent = nullptr);

    // Shows the question and waits for one of the three answers.
    static int ask(const QString& message = QString(), QWidget* parent = nullptr);
};

} // namespace divuzez
