/*
 * Asks a question with two buttons and reduces the outcome to a bool. The danger flag decides both
 * the glyph handed to the base class and the style of the confirm button. Confirm ends in accept()
 * and cancel in reject(), so ask() only has to run the dialog and compare its result with
 * Accepted.
 */
#include "ui/dialogs/confirm_dialog.h"

#include "ui/styles/button_styles.h"
#include "ui/styles/spacing.h"

#include <QPushButton>

namespace divuzez {

namespace {

constexpr int GLYPH_SIZE_PX = 20;
constexpr int MIN_WIDTH = 420;

StandardDialog::Glyph danger_glyph(bool danger) {
    if (!danger) {
        return {};
    }
    // U+FE0F is the variation selector that asks for the emoji form of the sign before it.
    return {QString(QChar(0x26A0)) + QChar(0xFE0F), nullptr, GLYPH_SIZE_PX};
}

} // namespace

ConfirmDialog::ConfirmDialog(QWidget* parent, const QString& title, const QString& message,
                             const QString& confirm_text, const QString& cancel_text, bool danger)
    : StandardDialog(parent, title, message, danger_glyph(danger), true) {
    setMinimumWidth(MIN_WIDTH);
    set_button_spacing(Spacing::BASE);
    add_button_stretch();
    QPushButton* cancel =
        add_button(cancel_text, ButtonStyles::get_secondary_button_style(), false);
    const QString confirm_style =
        danger ? ButtonStyles::get_danger_button_style() : ButtonStyles::get_primary_button_style();
    // The default flag does not depend on danger, so Enter confirms a dangerous question too.
    QPushButton* confirm = add_button(confirm_text, confirm_style, true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

bool ConfirmDialog::was_confirmed() const {
    return result() == QDialog::Accepted;
}

bool ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message,
                        const QString& confirm_text, const QString& cancel_text, bool danger) {
    ConfirmDialog dialog(parent, title, message, confirm_text, cancel_text, danger);
    dialog.exec();
    return dialog.was_confirmed();
}

} // namespace divuzez
