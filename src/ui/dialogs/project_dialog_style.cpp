/*
 * Builds the look of a project dialog from shared colour, size and spacing constants. Most of it
 * is one style sheet string, joined from rules that find their widgets by class or by object name,
 * so a renamed widget silently loses its look. Section cards come in two halves that must agree:
 * one function creates the widgets and names them, the other returns the rules for those names.
 * Calendar weekday colours are set on the widget itself through text formats, apart from the
 * sheet.
 */
#include "ui/dialogs/project_dialog_style.h"

#include "core/support/app_paths.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QCalendarWidget>
#include <QColor>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// The drop-down button with the shipped arrow image; without the image the
// style's own arrow is kept, since a styled button would otherwise show none.
QString drop_down_rules() {
    // The file is looked up on each call, so the choice between image and built-in arrow is made
    // when the sheet is built.
    const QString path = app_paths::data_dir() + QStringLiteral("/resources/arrow_down.svg");
    if (!QFileInfo::exists(path)) {
        return {};
    }
    return QStringLiteral("QComboBox::drop-down, QDateEdit::drop-down { border: none;"
                          " width: 24px; subcontrol-origin: padding;"
                          " subcontrol-position: center right; }\n"
                          "QComboBox::down-arrow, QDateEdit::down-arrow {"
                          " image: url(%1); width: 10px; height: 6px; }\n")
        .arg(path);
}

} // namespace

// Joins the rules from general to special. Where two rules match the same widget, the more
// specific selector wins, and between equals the later one does, so keep this in mind before
// moving or adding a block.
QString project_dialog_style_sheet() {
    QString sheet;
    sheet += QStringLiteral("QDialog { background-color: %1; }\n").arg(Colors::BG_SECONDARY);
    sheet += QStringLiteral("QScrollArea, QWidget#dialogContent { background-color: %1; }\n")
                 .arg(Colors::BG_SECONDARY);
    // These rules precede the general QLabel rule below, yet card titles keep their own size and
    // colour because a selector with an object name outranks a bare class.
    sheet += section_card_rules();
    sheet += QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }\n")
                 .arg(Colors::TEXT_PRIMARY)
                 .arg(Typography::FONT_SIZE_BASE);
    sheet +=
        QStringLiteral("QLabel#hint { color: %1; font-style: italic; }\n").arg(Colors::TEXT_MUTED);
    sheet += QStringLiteral("QCheckBox { color: %1; font-size: %2px; }\n")
                 .arg(Colors::TEXT_PRIMARY)
                 .arg(Typography::FONT_SIZE_BASE);
    // Each arg call fills the lowest-numbered markers still left: the three colours take %1 to %3,
    // the radius %4 and the font size %5. The calls must therefore stay in the order of the
    // numbers.
    sheet += QStringLiteral("QLineEdit, QPlainTextEdit, QComboBox, QDateEdit {"
                            " background-color: %1; color: %2; border: 1px solid %3;"
                            " border-radius: %4px; padding: 3px 6px; min-height: 26px;"
                            " font-size: %5px; }\n")
                 .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
                 .arg(BorderRadius::MD)
                 .arg(Typography::FONT_SIZE_BASE);
    // An editable combo box contains a line edit of its own, which would otherwise draw a second
    // border and padding inside the box.
    sheet +=
        QStringLiteral("QComboBox QLineEdit { border: none; padding: 0px; min-height: 0px; }\n");
    sheet += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus,"
                            " QDateEdit:focus { border: 2px solid %1; }\n")
                 .arg(Colors::PRIMARY);
    sheet += drop_down_rules();
    // Marker %2 is used twice, so selected entries keep the normal text colour and only their
    // background changes.
    sheet +=
        QStringLiteral("QComboBox QAbstractItemView { background-color: %1; color: %2;"
                       " selection-background-color: %3; selection-color: %2;"
                       " border: 1px solid %4; }\n")
            .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::PRIMARY_LIGHT, Colors::BORDER_MEDIUM);
    sheet += QStringLiteral("QLabel#editNotice { background-color: %1; border: 1px solid %2;"
                            " border-radius: %3px; padding: %4px; color: %5; }\n")
                 .arg(Colors::WARNING_BG, Colors::WARNING_BORDER_ALT)
                 .arg(BorderRadius::MD)
                 .arg(Spacing::MD)
                 .arg(Colors::TEXT_PRIMARY);
    sheet += QStringLiteral("QFrame#buttonBar { background-color: %1; border: none;"
                            " border-top: 1px solid %2; }\n")
                 .arg(Colors::WHITE, Colors::BORDER_LIGHT);
    // The navigation bar is reached through the object name Qt gives it inside the calendar. The
    // first two colours serve the bar, the year box and the selected day alike, so they change
    // together; the weight is %3 and the last four colours are %4 to %7.
    sheet +=
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar {"
                       " background-color: %1; }\n"
                       "QCalendarWidget QToolButton { color: %2; background: transparent;"
                       " border: none; font-weight: %3; padding: 4px; }\n"
                       "QCalendarWidget QToolButton:hover { background-color: %4; }\n"
                       "QCalendarWidget QSpinBox { color: %2; background: %1; }\n"
                       "QCalendarWidget QAbstractItemView { background-color: %5;"
                       " color: %6; selection-background-color: %1; selection-color: %2;"
                       " gridline-color: %7; }\n")
            .arg(Colors::PRIMARY, Colors::TEXT_LIGHT)
            .arg(Typography::FONT_WEIGHT_SEMIBOLD)
            .arg(Colors::PRIMARY_HOVER, Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_LIGHT);
    return sheet;
}

void style_calendar(QCalendarWidget* calendar) {
    if (calendar == nullptr) {
        return;
    }
    // An empty format drops the built-in red of weekend numbers, so they take
    // the normal text colour and the weekday headers keep the header format.
    calendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    calendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());

    // Only colour and weight are set, so the header keeps the calendar's other text properties.
    QTextCharFormat header;
    header.setForeground(QColor(Colors::TEXT_SECONDARY));
    header.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(header);
    calendar->setGridVisible(true);
}

// Expects a card without a layout, because a widget can hold only one. The card's object name is
// replaced, and no style is set here: the look appears only where a sheet with
// section_card_rules() applies. The caller adds its content to the returned layout, which the card
// owns, and it lands below the line.
QVBoxLayout* setup_section_card(QFrame* card, const QString& title, const QMargins& margins,
                                int spacing) {
    card->setObjectName(QStringLiteral("sectionCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);

    auto* title_label = new QLabel(title, card);
    title_label->setObjectName(QStringLiteral("sectionTitle"));
    layout->addWidget(title_label);
    auto* line = new QFrame(card);
    line->setObjectName(QStringLiteral("sectionLine"));
    // The rule for the line sets only a colour and no border, so this height is its whole
    // thickness.
    line->setFixedHeight(2);
    layout->addWidget(line);
    return layout;
}

// The object names keep the border off other frames inside a card. A bare QFrame selector would
// also match labels, since QLabel derives from QFrame.
QString section_card_rules() {
    return QStringLiteral("QFrame#sectionCard { background-color: %1; border: 1px solid %2;"
                          " border-radius: %3px; }\n"
                          "QLabel#sectionTitle { color: %4; font-size: %5px; font-weight: %6;"
                          " background: transparent; }\n"
                          "QFrame#sectionLine { background-color: %7; border: none; }\n")
        .arg(Colors::WHITE, Colors::BORDER_LIGHT)
        .arg(BorderRadius::LG)
        .arg(Colors::TEXT_PRIMARY)
        .arg(Typography::FONT_SIZE_MD)
        .arg(Typography::FONT_WEIGHT_SEMIBOLD)
        .arg(Colors::PRIMARY);
}

} // namespace divuzez
