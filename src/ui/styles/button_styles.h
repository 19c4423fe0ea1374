#pragma once

#include <QString>

namespace divuzez {

// Style sheets for the three push-button looks shared by every dialog and page.
struct ButtonStyles {
    // Filled primary-colour button for the main action.
    static QString get_primary_button_style();
    // Light grey button for secondary actions such as Cancel.
    static QString get_secondary_button_style();
    // Red button for destructive actions; keeps its look when disabled.
    static QString get_danger_button_style();
};

} // namespace divuzez
