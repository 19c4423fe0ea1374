#pragma once

#include "ui/dialogs/standard_dialog.h"

namespace divuzez {

// A yes/no question with caller-chosen button texts. A dangerous question
// carries a warning glyph and a red confirm button. Enter confirms; Escape and
// closing the window do not.
class ConfirmDialog : public StandardDialog {
    Q_OBJECT

public:
    ConfirmDialog(QWidget* parent, const QString& title, const QString& message,
                  const QString& confirm_text = QStringLiteral("Confirm"),
                  const QString& cancel_text = QStringLiteral("Cancel"), bool danger = false);

    // True when the dialog was answered with its confirm button.
    bool was_confirmed() const;

    // Shows the question and waits; true only when the user confirmed.
    static bool ask(QWidget* parent, const QString& title, const QString& message,
                    const QString& confirm_text = QStringLiteral("Confirm"),
                    const QString& cancel_text = QStringLiteral("Cancel"), bool danger = false);
};

} // namespace divuzez
