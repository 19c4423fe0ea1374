/*
 * Builds the main window's style sheet from four rule texts, sets it in one call and then adjusts
 * the tab bars, status bar and minimum size through widget calls. Because the sheet sits on the
 * window, its rules also reach the widgets below it. Each rule text fills its placeholders from
 * the shared palette. The status label is matched by its text, which is why
 * refresh_status_label_style() has to follow a change of that text.
 */
#include "ui/styles/main_window_styling.h"

#include "ui/styles/colors.h"
#include "ui/styles/font_families.h"
#include "ui/styles/typography.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace divuzez {

namespace {

constexpr int STATUS_BAR_MAX_HEIGHT = 28;
constexpr int MIN_STYLED_WIDTH = 1200;
constexpr int MIN_STYLED_HEIGHT = 800;

// The font list is cut to installed families here, which queries the font database, so the
// application object must exist before the sheet is built.
QString window_rules() {
    return QStringLiteral("QMainWindow { background-color: %1; color: %2; font-family: %3; }\n")
        .arg(Colors::GRAY_100, Colors::TEXT_PRIMARY,
             installed_font_families(Typography::FONT_FAMILY_PRIMARY));
}

// The pane and the selected tab share %2, so the open tab looks joined to its page.
QString tab_widget_rules() {
    return QStringLiteral(
               "QTabWidget { background-color: %1; }\n"
               "QTabWidget::pane { background-color: %2; border: 1px solid %3; border-top: none; "
               "}\n"
               "QTabBar::tab { background: transparent; font-size: 12px; font-weight: 500; }\n"
               "QTabBar::tab:selected { background-color: %2; color: %4; }\n")
        .arg(Colors::GRAY_100, Colors::WHITE, Colors::BORDER_MEDIUM, Colors::PRIMARY);
}

// The selectors with `[text="..."]` are more specific than the plain label rule and so override
// its transparent background. They compare the whole text: a label reading anything but exactly
// "Unsaved Changes" or "Ready" gets only the general look.
QString status_bar_rules() {
    return QStringLiteral(
               "QStatusBar { background-color: %1; border-top: 1px solid %2; padding: 4px 8px;"
               " font-size: 11px; color: %3; min-height: 24px; max-height: 24px; }\n"
               "QStatusBar QLabel { background: transparent; padding: 2px 6px;"
               " border-radius: 3px; }\n"
               "QStatusBar QLabel[text=\"Unsaved Changes\"] { background-color: %4; color: %5;"
               " border: 1px solid %6; }\n"
               "QStatusBar QLabel[text=\"Ready\"] { color: %7; }\n")
        .arg(Colors::GRAY_100, Colors::BORDER_MEDIUM, Colors::TEXT_SECONDARY, Colors::WARNING_BG,
             Colors::WARNING_TEXT_DARK, Colors::WARNING, Colors::SUCCESS);
}

// The items carry a transparent 1 px border at rest so that the coloured border of the selected or
// pressed state does not shift their text.
QString menu_rules() {
    return QStringLiteral(
               "QMenuBar { background-color: %1; border-bottom: 1px solid %2; font-size: 12px; }\n"
               "QMenuBar::item { background: transparent; padding: 6px 12px; border-radius: 4px;"
               " border: 1px solid transparent; }\n"
               "QMenuBar::item:selected { background-color: %1; border: 1px solid %3; }\n"
               "QMenuBar::item:pressed { background-color: %4; border: 1px solid %5; }\n"
               "QMenu { background-color: %6; border: 1px solid %2; border-radius: 6px;"
               " padding: 4px; font-size: 12px; }\n"
               "QMenu::item { padding: 6px 12px; border-radius: 4px;"
               " border: 1px solid transparent; }\n"
               "QMenu::item:selected { background-color: %1; border: 1px solid %3; }\n"
               "QMenu::separator { height: 1px; background-color: %3; margin: 4px 8px; }\n")
        .arg(Colors::GRAY_100, Colors::BORDER_MEDIUM, Colors::GRAY_200, Colors::PRIMARY_LIGHT,
             Colors::PRIMARY, Colors::WHITE);
}

} // namespace

void apply_professional_main_window_styling(QMainWindow* main_window) {
    if (main_window == nullptr) {
        return;
    }
    main_window->setStyleSheet(window_rules() + tab_widget_rules() + status_bar_rules() +
                               menu_rules());
    // Only tab widgets that already exist under the window are found, so call this after the tabs
    // have been created.
    for (QTabWidget* tabs : main_window->findChildren<QTabWidget*>()) {
        tabs->tabBar()->setExpanding(false);
    }
    // QMainWindow::statusBar() creates an empty status bar when the window has none, so the result
    // is not null.
    main_window->statusBar()->setMaximumHeight(STATUS_BAR_MAX_HEIGHT);
    main_window->setMinimumSize(MIN_STYLED_WIDTH, MIN_STYLED_HEIGHT);
}

void refresh_status_label_style(QLabel* label) {
    if (label == nullptr) {
        return;
    }
    // Unpolishing first drops the look chosen for the old text; polishing then matches the
    // selectors against the current one.
    label->style()->unpolish(label);
    label->style()->polish(label);
    label->update();
}

} // namespace divuzez
