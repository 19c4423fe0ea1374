#pragma once

#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace divuzez {

class DesignDocument;

// The layers of the design's CAD drawing, each with a check box that shows
// or hides it on both pages and in every picture (an undoable step of the
// document, stored in the project). Hidden while the plan is not a drawing.
class LayersPanel : public QWidget {
    Q_OBJECT

public:
    explicit LayersPanel(DesignDocument& document, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }

private:
    void rebuild();
    void on_item_changed(QListWidgetItem* item);

    DesignDocument& document_;
    QListWidget* list_ = nullptr;
};

} // namespace divuzez
