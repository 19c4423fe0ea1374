#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace divuzez::property_panel_style {

// Style sheet shared by the speaker and obstruction panels: the zone panel's
// inputs (with their spin arrows) on a transparent background, with a light
// rounded border that turns into a 2 px primary border on focus.
QString style_sheet();

// Semibold panel title.
QLabel* make_title(const QString& text, QWidget* parent);
// Smaller section title in the secondary text colour.
QLabel* make_section_title(const QString& text, QWidget* parent);
// Centred hint shown while the panel has nothing to show.
QLabel* make_placeholder(const QString& text, QWidget* parent);
// Red button for deleting the shown record.
QPushButton* make_delete_button(const QString& text, QWidget* parent);

} // namespace divuzez::property_panel_style
