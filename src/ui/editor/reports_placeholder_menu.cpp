/*
 * Creates a menu whose single entry is disabled and cannot be chosen; the given parent owns the
 * menu.
 */
#include "ui/editor/reports_placeholder_menu.h"

#include <QAction>
#include <QMenu>

namespace divuzez {

QMenu* make_reports_placeholder_menu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Reports are not available yet"))->setEnabled(false);
    return menu;
}

} // namespace divuzez
