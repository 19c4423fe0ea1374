/*
 * Asks a three-way question on top of the standard dialog frame. The constructor adds the buttons
 * and ties each to a result code through done(), which closes the dialog and makes exec() return
 * that code.
 */
#include "ui/dialogs/unsaved_changes_dialog.h"

#include "ui/styles/button_styles.h"
#include "ui/styles/spacing.h"

#include <QPushButton>

namespace divuzez {

namespace {

constexpr int GLYPH_SIZE_PX = 20;
constexpr int MIN_WIDTH = 420;

QString message_or_default(const QString& message) {
    if (!message.isEmpty()) {
        return message;
    }
    return QStringLiteral(
        "You have unsaved changes. Would you like to save them before continuing?");
}

} // namespace

UnsavedChangesDialog::UnsavedChangesDialog(const QString& message, QWidget* parent)
    : StandardDialog(parent, QStringLiteral("Unsaved Changes"), message_or_default(message),
                     {QString::fromUcs4(U"\U0001F4BE"), nullptr, GLYPH_SIZE_PX}, false) {
    setMinimumWidth(MIN_WIDTH);
    set_button_spacing(Spacing::BASE);
    const QString secondary = ButtonStyles::get_secondary_button_style();
    QPushButton* cancel = add_button(QStringLiteral("Cancel"), secondary, false);
    // The stretch keeps Cancel at the left edge and pushes the two other answers to the right.
    add_button_stretch();
    QPushButton* dont_save = add_button(QStringLiteral("Don't Save"), secondary, false);
    QPushButton* save =
        add_button(QStringLiteral("Save"), ButtonStyles::get_primary_button_style(), true);
    // CANCEL is 0, the same value as QDialog::Rejected. Escape and closing the window end in
    // reject(), so they give the same answer without extra code; changing the constant would break
    // that.
    connect(cancel, &QPushButton::clicked, this, [this] { done(CANCEL); });
    connect(dont_save, &QPushButton::clicked, this, [this] { done(DONT_SAVE); });
    connect(save, &QPushButton::clicked, this, [this] { done(SAVE); });
}

// The dialog lives on the stack, and only its result code outlives the call.
int UnsavedChangesDialog::ask(const QString& message, QWidget* parent) {
    UnsavedChangesDialog dialog(message, parent);
    return dialog.exec();
}

} // namespace divuzez
