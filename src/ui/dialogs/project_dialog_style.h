#pragma once

#include "ui/styles/spacing.h"

#include <QMargins>
#include <QString>

class QCalendarWidget;
class QFrame;
class QVBoxLayout;

namespace divuzez {

// Light style sheet of the project dialog, built from the design tokens.
QString project_dialog_style_sheet();

// Calendar pop-up look: plain weekend numbers, muted demi-bold weekday
// headers, a primary-colour navigation bar and selection, light grid lines.
void style_calendar(QCalendarWidget* calendar);

// Turns `card` into a titled section card (the "sectionCard" look: title
// over a primary-colour line) and returns its layout for the content.
QVBoxLayout* setup_section_card(QFrame* card, const QString& title, const QMargins& margins,
                                int spacing = Spacing::BASE);

// The style rules of the section card look: a white bordered card, its
// title and the primary-colour line under it.
QString section_card_rules();

} // namespace divuzez
