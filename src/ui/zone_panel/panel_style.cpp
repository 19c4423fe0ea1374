/*
 * Assembles the zone panel's style sheet from groups of rules and offers helpers that build its
 * cards and field captions. The helpers and the sheet depend on each other: make_caption() sets
 * the object name that a rule in card_rules() selects. style_sheet() also registers the embedded
 * arrow images on its first call, before returning text that refers to them.
 */
#include "ui/zone_panel/panel_style.h"

#include "ui/dialogs/project_dialog_style.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

// The arrow images live in this static library; registering them must
// happen at global scope.
static void register_panel_images() {
    // A linker may leave out the resource data of a static library when nothing refers to it; this
    // macro makes that reference, without which the arrow URLs could find no image.
    Q_INIT_RESOURCE(zone_panel);
}

namespace divuzez::panel_style {

namespace {

// Puts the caption rule after the card rules shared with the project dialogs. Its object-name
// selector is more specific than the plain QLabel rule in style_sheet(), so it wins wherever it
// stands.
QString card_rules() {
    return section_card_rules() +
           QStringLiteral("QLabel#fieldCaption { color: %1; font-size: %2px; font-weight: %3; }\n")
               .arg(Colors::TEXT_SECONDARY)
               .arg(Typography::FONT_SIZE_XS)
               .arg(Typography::FONT_WEIGHT_SEMIBOLD);
}

// Each arg() call fills the lowest-numbered placeholders still left, so the chain must follow the
// numbering: three colours for %1 to %3, then radius, font size and padding, then two colours for
// %7 and %8. The separate padding rules come after the common one because, at equal specificity,
// the later rule wins.
QString input_rules() {
    return QStringLiteral(
               "QLineEdit, QPlainTextEdit, QComboBox, QDoubleSpinBox {"
               " background-color: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
               " padding: 2px 6px; min-height: 24px; font-size: %5px; }\n"
               "QPlainTextEdit { padding: %6px; }\n"
               "QDoubleSpinBox { padding: 2px 0px 2px 4px; }\n"
               "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QDoubleSpinBox:focus {"
               " border: 1px solid %7; }\n"
               "QComboBox QAbstractItemView { background-color: %1; color: %2;"
               " selection-background-color: %8; selection-color: %2; }\n")
        .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
        .arg(BorderRadius::BASE)
        .arg(Typography::FONT_SIZE_BASE)
        .arg(Spacing::BASE)
        .arg(Colors::PRIMARY, Colors::PRIMARY_LIGHT);
}

// Styled inputs lose the platform's arrows; the spin buttons and the
// drop-down button get the panel's own small triangles.
QString arrow_rules() {
    // The up and down buttons anchor to the border's top and bottom right corners, so they stack
    // in one 16 px strip. The image paths must match those in the zone_panel resource.
    return QStringLiteral(
               "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button {"
               " subcontrol-origin: border; width: 16px; border: none; background: transparent; }\n"
               "QDoubleSpinBox::up-button { subcontrol-position: top right; }\n"
               "QDoubleSpinBox::down-button { subcontrol-position: bottom right; }\n"
               "QDoubleSpinBox::up-button:hover, QDoubleSpinBox::down-button:hover {"
               " background-color: %1; }\n"
               "QDoubleSpinBox::up-arrow { image: url(:/zone_panel/icons/arrow_up.svg);"
               " width: 8px; height: 5px; }\n"
               "QDoubleSpinBox::down-arrow, QComboBox::down-arrow {"
               " image: url(:/zone_panel/icons/arrow_down.svg); width: 8px; height: 5px; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center "
               "right;"
               " width: 20px; border: none; }\n")
        .arg(Colors::GRAY_200);
}

// QString::arg reads %10 and %11 as two-digit placeholders, not as %1 followed by a digit. The
// integers land on %4 radius, %6 and %8 font sizes, and %9 and %10 weights. Unselected tabs keep a
// transparent 2 px bottom border so that selecting one does not change its height.
QString list_and_tab_rules() {
    return QStringLiteral(
               "QTreeWidget { background-color: %1; alternate-background-color: %2;"
               " border: 1px solid %3; border-radius: %4px; color: %5; font-size: %6px; }\n"
               "QTreeWidget::item { padding: 3px 0px; }\n"
               "QHeaderView::section { background-color: %2; color: %7; border: none;"
               " border-bottom: 1px solid %3; padding: 4px 6px; font-size: %8px;"
               " font-weight: %9; }\n"
               "QTabWidget::pane { border: 1px solid %3; border-radius: %4px;"
               " background-color: %2; top: -1px; }\n"
               "QTabBar::tab { background: transparent; color: %7; border: none;"
               " border-bottom: 2px solid transparent; padding: 6px 12px; margin-right: 2px;"
               " font-size: %6px; font-weight: %10; }\n"
               "QTabBar::tab:selected { color: %11; border-bottom: 2px solid %11; }\n"
               "QTabBar::tab:hover:!selected { color: %5; }\n")
        .arg(Colors::WHITE, Colors::GRAY_100, Colors::BORDER_MEDIUM)
        .arg(BorderRadius::BASE)
        .arg(Colors::TEXT_PRIMARY)
        .arg(Typography::FONT_SIZE_BASE)
        .arg(Colors::TEXT_SECONDARY)
        .arg(Typography::FONT_SIZE_XS)
        .arg(Typography::FONT_WEIGHT_SEMIBOLD)
        .arg(Typography::FONT_WEIGHT_MEDIUM)
        .arg(Colors::PRIMARY);
}

} // namespace

QString style_sheet() {
    // The comma expression turns a void call into an initialiser, so registration runs once
    // however often the sheet is requested.
    static const bool registered = (register_panel_images(), true);
    Q_UNUSED(registered);
    return QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }\n")
               .arg(Colors::TEXT_PRIMARY)
               .arg(Typography::FONT_SIZE_BASE) +
           card_rules() + input_rules() + arrow_rules() + list_and_tab_rules();
}

// Applies the same 12 px margin on all four sides and leaves the rest to the shared card helper,
// whose layout it returns.
QVBoxLayout* setup_card(QFrame* card, const QString& title) {
    return setup_section_card(card, title,
                              QMargins(Spacing::MD, Spacing::MD, Spacing::MD, Spacing::MD));
}

// The capitals are made in the text itself, so reading the label back gives the upper-case form. A
// parent, when given, owns the label.
QLabel* make_caption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text.toUpper(), parent);
    // Must stay equal to the name in the `QLabel#fieldCaption` selector, or captions fall back to
    // the ordinary label look.
    caption->setObjectName(QStringLiteral("fieldCaption"));
    return caption;
}

} // namespace divuzez::panel_style
