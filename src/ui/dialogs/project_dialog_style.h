#pragma once

#include <QString>

class QCalendarWidget;

namespace divuzez {

// Light style sheet of the project dialog, built from the design tokens.
QString project_dialog_style_sheet();

// Calendar pop-up look: plain weekend numbers, muted demi-bold weekday
// headers, a primary-colour navigation bar and selection, light grid lines.
void style_calendar(QCalendarWidget* calendar);

} // namespace divuzez
