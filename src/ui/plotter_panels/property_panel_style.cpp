/*
 * Builds the look that record panels share: one style sheet for the whole panel, and small
 * factories for its labels and delete button. The sheet finds the panel and its type label by
 * object name, so renaming either widget without changing the selector drops its rules silently.
 * The factories set further styles directly on the widgets they return.
 */
#include "ui/plotter_panels/property_panel_style.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"
#include "ui/zone_panel/panel_style.h"

#include <QLabel>
#include <QPushButton>

namespace divuzez::property_panel_style {

// Each arg() call fills the lowest-numbered marker left, so the calls must follow the order %1 to
// %9. The call with three strings covers %4 to %6, and the last two calls give the type label its
// vertical and horizontal padding.
QString style_sheet() {
    // Later rules of the same weight win, so these refine the zone panel's.
    return panel_style::style_sheet() +
           QStringLiteral("QWidget#property_panel { background: transparent; }\n"
                          "QDoubleSpinBox, QPlainTextEdit { border: 1px solid %1;"
                          " border-radius: %2px; padding: %3px; }\n"
                          "QDoubleSpinBox:focus, QPlainTextEdit:focus { border: 2px solid %4; }\n"
                          "QLabel#type_value { background-color: %5; border: 1px solid %6;"
                          " border-radius: %7px; padding: %8px %9px; }\n")
               .arg(Colors::BORDER_LIGHT)
               .arg(BorderRadius::MD)
               .arg(Spacing::SM)
               .arg(Colors::PRIMARY, Colors::GRAY_100, Colors::BORDER_MEDIUM)
               .arg(BorderRadius::BASE)
               .arg(Spacing::SM)
               .arg(Spacing::BASE);
}

// A sheet set on the label itself wins over the panel's sheet where both set the same property, so
// this size and weight hold whatever the inherited rules say.
QLabel* make_title(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("panel_title"));
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2;")
                             .arg(Typography::FONT_SIZE_MD)
                             .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    return title;
}

// Sets no object name, so a lookup by name cannot find this label.
QLabel* make_section_title(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                             .arg(Colors::TEXT_SECONDARY)
                             .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    return title;
}

QLabel* make_placeholder(const QString& text, QWidget* parent) {
    auto* placeholder = new QLabel(text, parent);
    placeholder->setObjectName(QStringLiteral("placeholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    // Wrapping lets the hint break over several lines instead of forcing the panel to be as wide
    // as the whole sentence.
    placeholder->setWordWrap(true);
    placeholder->setStyleSheet(
        QStringLiteral("color: %1; padding: %2px;").arg(Colors::TEXT_MUTED).arg(Spacing::LG));
    return placeholder;
}

// Connects nothing; the caller hooks up clicked().
QPushButton* make_delete_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("delete_button"));
    button->setStyleSheet(ButtonStyles::get_danger_button_style());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace divuzez::property_panel_style
