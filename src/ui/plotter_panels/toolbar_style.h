#pragma once

#include <QString>

namespace divuzez::toolbar_style {

// Values of the "kind" property that picks a control's look in the sheet.
inline constexpr const char* KIND_PROPERTY = "kind";
inline constexpr const char* TOGGLE = "toggle";
inline constexpr const char* SMALL = "small";

// Heights of the row and its controls, in pixels.
constexpr int CONTROL_HEIGHT = 26;
constexpr int SMALL_HEIGHT = 22;
constexpr int SEPARATOR_HEIGHT = 22;
// Text padding of a toggle on each side; its border adds 1 px more.
constexpr int TOGGLE_PADDING_X = 10;

// Style sheet of the plotter toolbar: the row itself on light grey with a
// bottom border, toggles that turn light primary when on, small bordered
// command buttons, the bordered Reports button and the display choice.
// `object_name` is the toolbar frame's object name.
QString style_sheet(const QString& object_name);

// Look of the menu hung on the Reports button.
QString menu_style_sheet();

} // namespace divuzez::toolbar_style
