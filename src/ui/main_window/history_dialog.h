#pragma once

#include <QDialog>

class QUndoStack;

namespace divuzez {

// Edit > History: every step of the open design, oldest first; clicking a
// step takes the design back (or forward) to just after it.
class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    HistoryDialog(QUndoStack& stack, QWidget* parent = nullptr);
};

} // namespace divuzez
