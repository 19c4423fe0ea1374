#pragma once

class QMenu;
class QWidget;

namespace divuzez {

// The menu a toolbar's Reports button carries until the page hands it the real
// report menu: one disabled entry saying that reports are not available yet.
QMenu* make_reports_placeholder_menu(QWidget* parent);

} // namespace divuzez
