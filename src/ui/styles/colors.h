/*
 * Holds the palette as compile-time C strings, which style-sheet builders such as window_rules()
 * and style_sheet() put into numbered placeholders with QString::arg. Each value is `#` and six
 * hexadecimal digits, without an alpha part. Several names share a value but not a definition, so
 * changing one leaves its equals as they were.
 */
#pragma once

namespace divuzez {

// Colour palette shared by every widget outside the drawing canvases, as
// hexadecimal RGB texts ready for style sheets and QColor.
struct Colors {
    static constexpr const char* PRIMARY = "#007bff";
    static constexpr const char* PRIMARY_HOVER = "#0056b3";
    static constexpr const char* PRIMARY_ACTIVE = "#004085";
    static constexpr const char* PRIMARY_LIGHT = "#e3f2fd";

    static constexpr const char* SECONDARY = "#6c757d";
    static constexpr const char* SECONDARY_HOVER = "#545b62";
    static constexpr const char* SECONDARY_ACTIVE = "#3d4043";

    static constexpr const char* SUCCESS = "#28a745";
    static constexpr const char* SUCCESS_HOVER = "#1e7e34";
    static constexpr const char* ERROR = "#dc3545";
    static constexpr const char* ERROR_HOVER = "#c82333";
    static constexpr const char* WARNING = "#fd7e14";
    static constexpr const char* WARNING_HOVER = "#e8690b";
    // The main window's status bar pairs this background with WARNING_TEXT_DARK for the text and
    // WARNING for the border of its "Unsaved Changes" label.
    static constexpr const char* WARNING_BG = "#fef7e0";
    static constexpr const char* WARNING_BORDER_ALT = "#d4a800";
    static constexpr const char* WARNING_TEXT_DARK = "#b7701a";

    static constexpr const char* WHITE = "#ffffff";
    static constexpr const char* ACCENT = "#3498db";
    static constexpr const char* ACCENT_HOVER = "#2980b9";

    // Neutral scale in which a higher number is darker; keep that order when changing a step.
    static constexpr const char* GRAY_50 = "#fafafa";
    static constexpr const char* GRAY_100 = "#f8f9fa";
    static constexpr const char* GRAY_200 = "#e9ecef";
    static constexpr const char* GRAY_300 = "#dee2e6";
    static constexpr const char* GRAY_400 = "#ced4da";
    static constexpr const char* GRAY_500 = "#adb5bd";
    static constexpr const char* GRAY_600 = "#6c757d";
    static constexpr const char* GRAY_700 = "#495057";
    static constexpr const char* GRAY_800 = "#343a40";
    static constexpr const char* GRAY_900 = "#212529";

    // TEXT_SECONDARY has the value of SECONDARY and GRAY_600, and TEXT_MUTED that of GRAY_500; a
    // new tone has to be entered under each name.
    static constexpr const char* TEXT_PRIMARY = "#2c3e50";
    static constexpr const char* TEXT_SECONDARY = "#6c757d";
    static constexpr const char* TEXT_MUTED = "#adb5bd";
    static constexpr const char* TEXT_LIGHT = "#ffffff";

    static constexpr const char* BG_PRIMARY = "#ffffff";
    static constexpr const char* BG_SECONDARY = "#f8f9fa";
    static constexpr const char* BG_TERTIARY = "#e9ecef";
    static constexpr const char* BG_DARK = "#2c3e50";

    // These repeat GRAY_200, GRAY_300 and GRAY_500, so GRAY_400 has no border name.
    static constexpr const char* BORDER_LIGHT = "#e9ecef";
    static constexpr const char* BORDER_MEDIUM = "#dee2e6";
    static constexpr const char* BORDER_DARK = "#adb5bd";
};

} // namespace divuzez
