/*
 * Shows a message with one button on top of StandardDialog. The static show functions differ only
 * in the icon word they pass to run_alert(), which builds the dialog, runs it and drops the
 * result, so callers cannot tell how it was closed. The constructor turns the icon word into a
 * glyph while it sets up the base class, and then adds the button, which closes the dialog through
 * accept().
 */
#include "ui/dialogs/alert_dialog.h"

#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"

#include <QPushButton>

namespace divuzez {

namespace {

constexpr int GLYPH_SIZE_PX = 18;
constexpr int MIN_WIDTH = 400;
constexpr int MAX_WIDTH = 520;

// The match is exact and case-sensitive: "error" gives U+2715 in the error colour, while "Error"
// or an empty text falls through to a default Glyph.
StandardDialog::Glyph glyph_for(const QString& icon) {
    if (icon == QLatin1String("info")) {
        return {QString(QChar(0x2139)), Colors::PRIMARY, GLYPH_SIZE_PX};
    }
    if (icon == QLatin1String("warning")) {
        return {QString(QChar(0x26A0)), Colors::WARNING, GLYPH_SIZE_PX};
    }
    if (icon == QLatin1String("error")) {
        return {QString(QChar(0x2715)), Colors::ERROR, GLYPH_SIZE_PX};
    }
    return {};
}

void run_alert(QWidget* parent, const QString& title, const QString& message, const QString& icon,
               const QString& ok_text) {
    // Built on the stack, so the dialog is gone when this function returns and does not pile up as
    // a child of a long-lived parent.
    AlertDialog dialog(parent, title, message, icon, ok_text);
    dialog.exec();
}

} // namespace

AlertDialog::AlertDialog(QWidget* parent, const QString& title, const QString& message,
                         const QString& icon, const QString& ok_text)
    : StandardDialog(parent, title, message, glyph_for(icon), true) {
    setMinimumWidth(MIN_WIDTH);
    setMaximumWidth(MAX_WIDTH);
    add_button_stretch();
    QPushButton* ok = add_button(ok_text, ButtonStyles::get_primary_button_style(), true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AlertDialog::show_info(QWidget* parent, const QString& title, const QString& message,
                            const QString& ok_text) {
    run_alert(parent, title, message, QStringLiteral("info"), ok_text);
}

void AlertDialog::show_warning(QWidget* parent, const QString& title, const QString& message,
                               const QString& ok_text) {
    run_alert(parent, title, message, QStringLiteral("warning"), ok_text);
}

void AlertDialog::show_error(QWidget* parent, const QString& title, const QString& message,
                             const QString& ok_text) {
    run_alert(parent, title, message, QStringLiteral("error"), ok_text);
}

} // namespace divuzez
