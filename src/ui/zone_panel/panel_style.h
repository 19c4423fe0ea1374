#pragma once

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace divuzez::panel_style {

// Style sheet of the zone properties panel and everything inside it: white
// section cards with a title over a primary-colour line, small upper-case
// field captions, compact inputs, lists and tabs.
QString style_sheet();

// Turns `card` into a section card titled `title` and returns the layout
// that takes its content, below the title and its line.
QVBoxLayout* setup_card(QFrame* card, const QString& title);

// A field caption, shown in upper case.
QLabel* make_caption(const QString& text, QWidget* parent);

// Fixed widths shared by the lists and fields.
constexpr int ZONE_COLUMN_WIDTH = 120;
constexpr int TARGET_SPL_WIDTH = 80;
constexpr int LIST_MIN_HEIGHT = 120;
constexpr int MIN_COLUMN_WIDTH = 40;

} // namespace divuzez::panel_style
