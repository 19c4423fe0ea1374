#pragma once

#include "ui/dialogs/standard_dialog.h"

#include <QStringList>

namespace divuzez {

// A question with more answers than yes and no: one button per choice, left
// to right. Running it returns the index of the chosen answer in `choices`,
// or REJECTED for Escape and closing the window. Enter chooses the default
// answer.
class ChoiceDialog : public StandardDialog {
    Q_OBJECT

public:
    static constexpr int REJECTED = -1;

    ChoiceDialog(QWidget* parent, const QString& title, const QString& message,
                 const QStringList& choices, int default_choice);

    // The chosen answer of the last run, or REJECTED.
    int choice() const { return result() - 1; }

    // Shows the question and waits for an answer.
    static int ask(QWidget* parent, const QString& title, const QString& message,
                   const QStringList& choices, int default_choice);
};

} // namespace divuzez
