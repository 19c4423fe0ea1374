#pragma once

class QLabel;
class QMainWindow;

namespace divuzez {

// Gives the main window its look: one style sheet for the window, the editor's
// tab widget, the status bar (whose standing label is coloured by its text),
// the menu bar and the menus; tab bars that do not stretch their tabs; a
// status bar at most 28 px high; and a minimum window size of 1200 by 800.
void apply_professional_main_window_styling(QMainWindow* main_window);

// Style sheets pick the status label's colours by its text, but Qt evaluates
// selectors only when a widget is polished: call this after changing the text.
void refresh_status_label_style(QLabel* label);

} // namespace divuzez
