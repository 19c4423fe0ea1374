/*
 * Shows zones as flat, two-column rows whose position equals the zone's index in the list passed
 * to rebuild(). Row numbers therefore serve as zone indices in both directions: rebuild() takes
 * one to select and selected_row() returns one. Nothing is updated in place; a changed list needs
 * another rebuild().
 */
#include "ui/zone_panel/zone_tree.h"

#include "core/support/formatting.h"
#include "core/zones/zone_palette.h"
#include "ui/styles/colors.h"
#include "ui/zone_panel/panel_style.h"

#include <QHeaderView>

namespace divuzez {

namespace {

// Room for about six zones before the list scrolls.
constexpr int PREFERRED_HEIGHT = 160;

} // namespace

ZoneTree::ZoneTree(QWidget* parent) : QTreeWidget(parent) {
    // The style sheet below selects by this name; with another name the selected row would lose
    // its colours.
    setObjectName(QStringLiteral("zone_tree"));
    setColumnCount(2);
    setHeaderLabels({tr("Zone"), tr("Area")});
    setColumnWidth(0, panel_style::ZONE_COLUMN_WIDTH);
    setAlternatingRowColors(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumHeight(panel_style::LIST_MIN_HEIGHT);
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(panel_style::MIN_COLUMN_WIDTH);
    // The selection colour replaces the zone tint of the selected row.
    setStyleSheet(QStringLiteral("QTreeWidget#zone_tree::item:selected { background-color: %1;"
                                 " color: %2; }")
                      .arg(selected_row_color().name(), Colors::TEXT_PRIMARY));
}

// Selection signals can fire while this runs, both when the old rows go and when the new one is
// selected, so a connected slot may see a half-filled list. Pointers to earlier items are invalid
// afterwards.
void ZoneTree::rebuild(const QList<ZoneRecord>& zones, std::optional<double> calibrated_scale,
                       std::optional<int> selected_index) {
    clear();
    for (int index = 0; index < zones.size(); ++index) {
        const ZoneRecord& zone = zones.at(index);
        const std::optional<double> area = zone.area_or_computed(calibrated_scale);
        // Without a scale even a stored area is withheld, so the whole column reads the same.
        const QString area_text = calibrated_scale && area
                                      ? format::fixed(*area, 1) + QStringLiteral(" ft²")
                                      : tr("Not scaled");
        // Passing the tree as parent appends the item, which keeps row and index equal. An unnamed
        // zone at index 0 is shown as "Zone 1".
        auto* item =
            new QTreeWidgetItem(this, {zone.name_or(tr("Zone %1").arg(index + 1)), area_text});
        const QColor tint = zone_palette::row_color(zone.color_index_or(index));
        item->setBackground(0, tint);
        item->setBackground(1, tint);
    }
    // An index left over from a longer list is ignored, leaving no row selected.
    if (selected_index && *selected_index >= 0 && *selected_index < topLevelItemCount()) {
        QTreeWidgetItem* item = topLevelItem(*selected_index);
        item->setSelected(true);
        setCurrentItem(item);
    }
}

QSize ZoneTree::sizeHint() const {
    return {QTreeWidget::sizeHint().width(), PREFERRED_HEIGHT};
}

// Single selection mode allows at most one item, so the first one is the answer.
std::optional<int> ZoneTree::selected_row() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty()) {
        return std::nullopt;
    }
    return indexOfTopLevelItem(items.first());
}

QColor ZoneTree::selected_row_color() {
    return {227, 242, 253};
}

} // namespace divuzez
