/*
 * Returns a fixed style sheet from one raw string literal; its colours and sizes are written out
 * here and do not follow the shared style constants.
 */
#include "ui/shell/global_style.h"

namespace divuzez {

// The selected tab gets a white bottom border to match its white background, so it seems to open
// into its page. A group box title sits in the strip that margin-top reserves.
QString global_style_sheet() {
    return QStringLiteral(R"(
QWidget {
    font-family: "Arial", "Helvetica";
}
QPushButton {
    background-color: #f0f0f0;
    border: 1px solid #ccc;
    border-radius: 4px;
    padding: 5px 10px;
}
QPushButton:hover {
    background-color: #e0e0e0;
}
QPushButton:pressed {
    background-color: #d0d0d0;
}
QTabWidget::pane {
    border: 1px solid #ddd;
    border-radius: 4px;
}
QTabBar::tab {
    background-color: #f0f0f0;
    border: 1px solid #ccc;
    border-bottom-color: #ddd;
    border-top-left-radius: 4px;
    border-top-right-radius: 4px;
    padding: 5px 10px;
    margin-right: 2px;
}
QTabBar::tab:selected {
    background-color: white;
    border-bottom-color: white;
}
QGroupBox {
    border: 1px solid #ddd;
    border-radius: 4px;
    margin-top: 1ex;
    padding-top: 10px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top center;
    padding: 0 3px;
}
)");
}

} // namespace divuzez
