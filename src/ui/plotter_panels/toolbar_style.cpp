/*
 * Builds the style sheet text for the plotter toolbar and for the menu on its Reports button. The
 * toolbar sheet is three blocks joined together: the row and its separators, the toggles with the
 * display choice, and the command buttons. Rules find their controls by object name or by the
 * `kind` property, so a control must carry the matching name or value to get its look. Nothing is
 * applied here; the caller sets the returned text on a widget.
 */
#include "ui/plotter_panels/toolbar_style.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/typography.h"

namespace divuzez::toolbar_style {

namespace {

QString row_rules(const QString& object_name) {
    // Naming the frame keeps the background off other QFrame children; QLabel, for one, is a
    // QFrame too.
    return QStringLiteral("QFrame#%1 { background-color: %2; border: none;"
                          " border-bottom: 1px solid %3; }\n"
                          "QFrame#toolbar_separator { background-color: %3; border: none; }\n")
        .arg(object_name, Colors::GRAY_200, Colors::BORDER_MEDIUM);
}

QString toggle_rules() {
    // Rule order matters because equally specific rules are settled by the later one: a toggle
    // that is on keeps its checked background under the mouse, and a disabled one gets muted text
    // even when on. Each arg call fills the lowest markers left, so the padding, passed last, is
    // %11 although it stands early in the text.
    return QStringLiteral(
               "QPushButton[kind=\"toggle\"] {"
               " background-color: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
               " padding: 0px %11px; font-size: %5px; }\n"
               "QComboBox#coverage_mode { font-size: %5px; }\n"
               "QPushButton[kind=\"toggle\"]:hover { background-color: %6; }\n"
               "QPushButton[kind=\"toggle\"]:checked { background-color: %7; color: %8;"
               " border-color: %8; font-weight: %9; }\n"
               "QPushButton[kind=\"toggle\"]:disabled, QComboBox#coverage_mode:disabled {"
               " color: %10; }\n")
        .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
        .arg(BorderRadius::BASE)
        .arg(Typography::FONT_SIZE_SM)
        .arg(Colors::GRAY_100, Colors::PRIMARY_LIGHT, Colors::PRIMARY)
        .arg(Typography::FONT_WEIGHT_SEMIBOLD)
        .arg(Colors::TEXT_MUTED)
        .arg(TOGGLE_PADDING_X);
}

QString command_rules() {
    // The pressed rule follows the hover rule because a pressed button is usually hovered as well.
    // The menu indicator is hidden since the Reports text brings its own arrow.
    return QStringLiteral(
               "QPushButton[kind=\"small\"] { background-color: %1; color: %2;"
               " border: 1px solid %3; border-radius: %4px; padding: 0px 8px;"
               " font-size: %5px; }\n"
               "QPushButton[kind=\"small\"]:hover { background-color: %6; }\n"
               "QPushButton[kind=\"small\"]:pressed { background-color: %7; }\n"
               "QToolButton#reports_button { background-color: %1; color: %2;"
               " border: 1px solid %3; border-radius: %4px; padding: 0px 10px;"
               " font-size: %8px; }\n"
               "QToolButton#reports_button:hover { background-color: %6; }\n"
               "QToolButton#reports_button::menu-indicator { image: none; width: 0px; }\n")
        .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
        .arg(BorderRadius::BASE)
        .arg(Typography::FONT_SIZE_XS)
        .arg(Colors::GRAY_100, Colors::GRAY_300)
        .arg(Typography::FONT_SIZE_SM);
}

} // namespace

QString style_sheet(const QString& object_name) {
    // Each block has filled its own markers before the join, so their numbering can start again at
    // %1.
    return row_rules(object_name) + toggle_rules() + command_rules();
}

QString menu_style_sheet() {
    return QStringLiteral("QMenu { background-color: %1; border: 1px solid %2; }\n"
                          "QMenu::item { padding: 6px 20px 6px 16px; font-size: %3px;"
                          " color: %4; background: transparent; }\n"
                          "QMenu::item:selected { background-color: %5; color: %6; }\n"
                          "QMenu::item:disabled { color: %7; }\n"
                          "QMenu::separator { height: 1px; background: %2; margin: 4px; }\n")
        .arg(Colors::WHITE, Colors::BORDER_MEDIUM)
        .arg(Typography::FONT_SIZE_BASE)
        .arg(Colors::TEXT_PRIMARY, Colors::PRIMARY_LIGHT, Colors::PRIMARY, Colors::TEXT_MUTED);
}

} // namespace divuzez::toolbar_style
