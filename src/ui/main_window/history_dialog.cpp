/*
 * Lists the steps of an undo stack that the caller passes by reference; the view works on that
 * stack directly, so no steps are copied and no clicks are handled here.
 */
#include "ui/main_window/history_dialog.h"

#include <QUndoView>
#include <QVBoxLayout>

namespace divuzez {

HistoryDialog::HistoryDialog(QUndoStack& stack, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("History"));
    setObjectName(QStringLiteral("history_dialog"));
    resize(320, 420);
    auto* layout = new QVBoxLayout(this);
    auto* view = new QUndoView(&stack, this);
    view->setObjectName(QStringLiteral("history_view"));
    view->setEmptyLabel(QStringLiteral("<Project as opened>"));
    layout->addWidget(view);
}

} // namespace divuzez
