#pragma once

#include <QString>

namespace divuzez {

// Style sheets for the three push-button looks shared by every dialog and page.
// Each styles the buttons `selector` picks: by default every button under the
// widget that takes the sheet, or for example `QPushButton[look="primary"]`
// so that one page-wide sheet can carry all three looks.
struct ButtonStyles {
    // Filled primary-colour button for the main action.
    static QString
    get_primary_button_style(const QString& selector = QStringLiteral("QPushButton"));
    // Light grey button for secondary actions such as Cancel.
    static QString
    get_secondary_button_style(const QString& selector = QStringLiteral("QPushButton"));
    // Red button for destructive actions; keeps its look when disabled.
    static QString get_danger_button_style(const QString& selector = QStringLiteral("QPushButton"));
};

} // namespace divuzez
