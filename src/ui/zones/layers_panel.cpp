/*
 * Mirrors the drawing's layers as a check list and sends ticks back to the document. Data runs in
 * a circle: a tick changes the document, its floor_plan_changed signal calls rebuild, and rebuild
 * fills the list from the plan again. The panel keeps no layer state of its own.
 */
#include "ui/zones/layers_panel.h"

#include "core/document/design_document.h"
#include "core/floorplan/floor_plan.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace divuzez {

LayersPanel::LayersPanel(DesignDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("layers_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Drawing Layers"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemChanged, this, &LayersPanel::on_item_changed);
    connect(&document_, &DesignDocument::floor_plan_changed, this, &LayersPanel::rebuild);
    rebuild();
}

void LayersPanel::rebuild() {
    // Setting check states below would emit itemChanged and be taken for user clicks, writing to
    // the document and starting another rebuild. The blocker holds until this method returns.
    const QSignalBlocker blocker(list_);
    list_->clear();
    const std::shared_ptr<const FloorPlan>& plan = document_.floor_plan();
    const DxfDrawing* drawing = plan ? plan->drawing().get() : nullptr;
    setVisible(drawing != nullptr);
    if (drawing == nullptr)
        return;
    for (const DxfDrawing::Layer& layer : drawing->layers) {
        QPixmap swatch(12, 12);
        swatch.fill(layer.color);
        auto* item = new QListWidgetItem(QIcon(swatch), layer.name, list_);
        // The rows are not editable, which matters because on_item_changed uses the row's text as
        // the layer name.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(plan->hidden_layers().contains(layer.name) ? Qt::Unchecked
                                                                       : Qt::Checked);
    }
}

void LayersPanel::on_item_changed(QListWidgetItem* item) {
    // The document's floor_plan_changed rebuilds the list.
    document_.set_layer_visible(item->text(), item->checkState() == Qt::Checked);
}

} // namespace divuzez
