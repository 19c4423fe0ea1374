#pragma once

#include "core/support/logger.h"
#include "core/zones/zone_record.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace divuzez {

class ScaleManager;

// Fills the plotter page's zone tree with the project's zones, grouped under
// one heading per room (and a last "Unassigned" heading), and turns the
// user's choice in the tree into the selected zone.
//
// The manager keeps the very records it is given, never copies: selecting a
// zone gives its record a text id in place, so the project document sees it.
class ZoneSelectionManager : public QObject {
    Q_OBJECT

public:
    // Takes over `tree`'s columns and listens to its selection; the tree
    // stays owned by its parent.
    explicit ZoneSelectionManager(QTreeWidget* tree, QObject* parent = nullptr);

    // Areas are shown only when this scale is calibrated; null means not
    // calibrated. The scale manager must outlive this manager or be unset.
    void set_scale_manager(const ScaleManager* scale_manager);

    // Shows `zones` (held, not copied). Clears the selection; selects nothing.
    void load_zones(const QList<ZoneRecord>& zones);
    // Shows `zones` and selects again the zone that was selected, by its id,
    // when it is still among them.
    void refresh_zones(const QList<ZoneRecord>& zones);
    // Selects the first zone whose id text is `zone_id`; false for an empty
    // id or when no zone has it.
    bool select_zone_by_id(const QString& zone_id);
    // Clears the selection and announces it, also when nothing was selected.
    void clear_selection();

    std::optional<ZoneRecord> get_selected_zone() const { return selected_zone_; }
    int get_zone_count() const { return int(current_zones_.size()); }
    QList<ZoneRecord> get_all_zones() const { return current_zones_; }

signals:
    void zone_selected(const divuzez::ZoneRecord& zone);
    void zone_selection_cleared();

private:
    void rebuild_tree();
    // `calibrated`: pixels per foot while the scale is calibrated.
    void add_zone_item(QTreeWidgetItem* heading, int position, std::optional<double> calibrated);
    void on_selection_changed();
    void select_position(int position);

    QPointer<QTreeWidget> tree_;
    const ScaleManager* scale_manager_ = nullptr;
    QList<ZoneRecord> current_zones_;
    std::optional<ZoneRecord> selected_zone_;
    bool loading_ = false;
    Logger log_;
};

} // namespace divuzez
