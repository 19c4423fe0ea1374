#pragma once

#include "ui/dialogs/standard_dialog.h"

namespace divuzez {

// A message with a single button. `icon` is "info", "warning" or "error";
// any other value shows the title without a glyph.
class AlertDialog : public StandardDialog {
    Q_OBJECT

public:
    AlertDialog(QWidget* parent, const QString& title, const QString& message,
                const QString& icon = QString(), const QString& ok_text = QStringLiteral("OK"));

    static void show_info(QWidget* parent, const QString& title, const QString& message,
                          const QString& ok_text = QStringLiteral("OK"));
    static void show_warning(QWidget* parent, const QString& title, const QString& message,
                             const QString& ok_text = QStringLiteral("OK"));
    static void show_error(QWidget* parent, const QString& title, const QString& message,
                           const QString& ok_text = QStringLiteral("OK"));
};

} // namespace divuzez
