/*
 * Shows zones as a two-level tree, rooms above their zones, and keeps the selected zone in step
 * with the tree's selection. Each zone item stores its position in current_zones_, which links a
 * tree row back to its record. Selecting by user or by code takes the same path: the tree's
 * selection changes, on_selection_changed updates selected_zone_, and then a signal goes out.
 * Loading replaces the list and rebuilds the whole tree, so positions hold only until the next
 * load. Without a tree the records are still kept but nothing is shown.
 */
#include "ui/plotter_panels/zone_selection_manager.h"

#include "core/geometry/scale_manager.h"
#include "core/support/formatting.h"
#include "core/zones/zone_palette.h"

#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>

namespace divuzez {

namespace {

// A zone item's position in the loaded zones; headings carry none.
constexpr int POSITION_ROLE = Qt::UserRole;
constexpr int NAME_COLUMN_WIDTH = 150;

// Room headings sort by Unicode code point (upper case before lower case).
// QString's own order compares UTF-16 units, which puts characters outside
// the basic plane before U+E000 ... U+FFFF.
struct CodePointLess {
    bool operator()(const QString& left, const QString& right) const {
        // For example U+1F600 is stored as two units beginning with 0xD83D and would sort before
        // U+E000 by units; as a code point it sorts after it.
        const QList<uint> a = left.toUcs4();
        const QList<uint> b = right.toUcs4();
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
};

QTreeWidgetItem* add_heading(QTreeWidget* tree, const QString& title) {
    // No position is stored on the item, which is how on_selection_changed and select_position
    // tell a heading from a zone.
    auto* heading = new QTreeWidgetItem(tree, {title, QString()});
    QFont bold = heading->font(0);
    bold.setBold(true);
    const QColor background(240, 240, 240);
    for (int column = 0; column < 2; ++column) {
        heading->setFont(column, bold);
        heading->setBackground(column, background);
    }
    return heading;
}

} // namespace

ZoneSelectionManager::ZoneSelectionManager(QTreeWidget* tree, QObject* parent)
    : QObject(parent), tree_(tree), log_(get_logger("zone_selection_manager")) {
    if (tree_ == nullptr) {
        LOG_ERROR(log_, "No zone tree was given; zones cannot be shown");
        return;
    }
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Area (ft\u00B2)")});
    tree_->setColumnWidth(0, NAME_COLUMN_WIDTH);
    tree_->setAlternatingRowColors(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            &ZoneSelectionManager::on_selection_changed);
}

void ZoneSelectionManager::set_scale_manager(const ScaleManager* scale_manager) {
    scale_manager_ = scale_manager;
}

void ZoneSelectionManager::load_zones(const QList<ZoneRecord>& zones) {
    // A listener of the selection signals that rebuilding emits may load
    // zones again; the running load finishes first.
    if (loading_) {
        LOG_WARNING(log_, "Already refreshing zones");
        return;
    }
    // Resets the flag however the function is left, also by an exception; a flag left on would
    // block all later loads.
    const QScopedValueRollback guard(loading_, true);
    // Replaced before the old selection is cleared, so a listener of zone_selection_cleared
    // already sees the new list.
    current_zones_ = zones;
    rebuild_tree();
}

void ZoneSelectionManager::refresh_zones(const QList<ZoneRecord>& zones) {
    // Read before loading, which resets selected_zone_. The stored zone is asked rather than the
    // tree because the tree may have a heading selected while a zone still counts as chosen. When
    // the zone is found again, listeners hear the clearing first and then the selection.
    const QString selected_id = selected_zone_ ? selected_zone_->id_text() : QString();
    load_zones(zones);
    if (!selected_id.isEmpty()) {
        select_zone_by_id(selected_id);
    }
}

bool ZoneSelectionManager::select_zone_by_id(const QString& zone_id) {
    if (zone_id.isEmpty()) {
        return false;
    }
    for (int position = 0; position < current_zones_.size(); ++position) {
        if (current_zones_.at(position).id_text() == zone_id) {
            select_position(position);
            return true;
        }
    }
    return false;
}

void ZoneSelectionManager::clear_selection() {
    // With a selection, the tree's own change announces the clearing.
    if (tree_ != nullptr && !tree_->selectedItems().isEmpty()) {
        tree_->clearSelection();
        return;
    }
    selected_zone_.reset();
    emit zone_selection_cleared();
}

void ZoneSelectionManager::rebuild_tree() {
    if (tree_ == nullptr) {
        return;
    }
    // Emptying drops the selected item; clearing the selection first lets
    // the page hear that no zone is selected any more.
    if (!tree_->selectedItems().isEmpty()) {
        tree_->clearSelection();
    }
    tree_->clear();
    if (current_zones_.isEmpty()) {
        return;
    }

    // Groups positions rather than records. Rooms come out sorted, while zones within a room keep
    // their loaded order: rooms "Bar", "", "Bar", "Attic" give Attic [3], Bar [0, 2] and
    // Unassigned [1].
    std::map<QString, QList<int>, CodePointLess> rooms;
    QList<int> unassigned;
    for (int position = 0; position < current_zones_.size(); ++position) {
        const QString room = current_zones_.at(position).room_name();
        (room.isEmpty() ? unassigned : rooms[room]).append(position);
    }
    // Read once per rebuild. A calibration made later changes the shown areas only after the next
    // load or refresh.
    const std::optional<double> calibrated =
        scale_manager_ != nullptr && scale_manager_->is_calibrated()
            ? std::optional(scale_manager_->get_scale_factor())
            : std::nullopt;
    for (const auto& [room, positions] : rooms) {
        QTreeWidgetItem* heading = add_heading(tree_, room);
        for (const int position : positions) {
            add_zone_item(heading, position, calibrated);
        }
    }
    if (!unassigned.isEmpty()) {
        QTreeWidgetItem* heading = add_heading(tree_, QStringLiteral("Unassigned"));
        for (const int position : unassigned) {
            add_zone_item(heading, position, calibrated);
        }
    }
    tree_->expandAll();
}

void ZoneSelectionManager::add_zone_item(QTreeWidgetItem* heading, int position,
                                         std::optional<double> calibrated) {
    const ZoneRecord& zone = current_zones_.at(position);
    QString name = zone.name_or(QString());
    if (name.isEmpty()) {
        // Positions start at 0 and shown numbers at 1, so the first zone, if unnamed, reads "Zone
        // 1".
        name = QStringLiteral("Zone %1").arg(position + 1);
    }
    // A zone that stores no area shows its outline's at the calibrated scale.
    const std::optional<double> area = zone.area_or_computed(calibrated);
    // Without calibration the notice is shown even if the record stores an area of its own.
    const QString area_text =
        calibrated && area ? format::fixed(*area, 2) : QStringLiteral("Scale not set");
    auto* item = new QTreeWidgetItem(heading, {name, area_text});
    item->setData(0, POSITION_ROLE, position);
    // A zone without a colour index of its own takes its position as the index.
    const QColor tint = zone_palette::row_color(zone.color_index_or(position));
    item->setBackground(0, tint);
    item->setBackground(1, tint);
}

void ZoneSelectionManager::on_selection_changed() {
    const QList<QTreeWidgetItem*> items = tree_->selectedItems();
    if (items.isEmpty()) {
        selected_zone_.reset();
        emit zone_selection_cleared();
        return;
    }
    // A heading leaves the zone the page shows as it is.
    const QVariant data = items.first()->data(0, POSITION_ROLE);
    if (!data.isValid()) {
        return;
    }
    const int position = data.toInt();
    // While a rebuild is under way, items of the previous tree can still stand beside a shorter
    // new list, so the position is checked before use.
    if (position < 0 || position >= current_zones_.size()) {
        return;
    }
    // Qt calls this from a signal, and an exception must not pass back through Qt's event
    // handling. If giving the id fails, selected_zone_ keeps its previous value and nothing is
    // announced.
    try {
        // A copy of the handle: the id is changed on the project's own record.
        ZoneRecord zone = current_zones_.at(position);
        // Must be read before ensure_text_id, after which every zone has an id.
        const bool had_id = !zone.id_text().isEmpty();
        const QString id = zone.ensure_text_id();
        if (!had_id) {
            LOG_INFO(log_, "Zone '{}' had no id; it now has the id {}", zone.name_or(QString()),
                     id);
        }
        // Stored before the signal, so a listener calling get_selected_zone gets the new zone.
        selected_zone_ = zone;
        emit zone_selected(zone);
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Selecting zone {} failed: {}", position + 1, error.what());
    }
}

void ZoneSelectionManager::select_position(int position) {
    if (tree_ == nullptr) {
        return;
    }
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
        const QVariant data = (*it)->data(0, POSITION_ROLE);
        // The validity check is needed because an invalid value converts to 0, and a heading would
        // then match the first zone.
        if (data.isValid() && data.toInt() == position) {
            // Makes the item current and selected, which runs on_selection_changed. If it was
            // already the selected item, the selection does not change and no signal follows.
            tree_->setCurrentItem(*it);
            return;
        }
    }
}

} // namespace divuzez
