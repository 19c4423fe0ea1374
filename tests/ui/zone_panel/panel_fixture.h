#pragma once

// A properties panel inside a minimal stand-in for the zones page: the page
// owns the zone list, applies the panel's reported actions the way the zones
// page does and refreshes the panel afterwards. A delete request is logged as
// an action of change_type "delete".

#include "core/geometry/scale_manager.h"
#include "core/zones/zone_record.h"
#include "ui/zone_panel/properties_panel.h"

#include <QSignalSpy>
#include <memory>

namespace divuzez::test {

struct ReportedAction {
    QString change_type;
    int index = -1;
    QString item_type;
    Json value;
};

class PanelFixture {
public:
    // A page holding one zone record per given JSON object.
    template <typename... Objects> explicit PanelFixture(const Objects&... zone_objects) {
        (zones.append(ZoneRecord(Json(zone_objects))), ...);
        panel = std::make_unique<PropertiesPanel>(scale);
        panel->resize(360, 760);
        panel->set_zone_source([this] { return zones; });
        QObject::connect(panel.get(), &PropertiesPanel::user_action, panel.get(),
                         [this](const QString& change_type, int index, const QString& item_type,
                                const Json& value) {
                             actions.append({change_type, index, item_type, value});
                             apply(change_type, index, item_type, value);
                         });
        QObject::connect(panel.get(), &PropertiesPanel::delete_requested, panel.get(),
                         [this](int index) {
                             const QString zone = QStringLiteral("zone");
                             actions.append({QStringLiteral("delete"), index, zone, Json()});
                             apply(QStringLiteral("delete"), index, zone, Json());
                         });
    }

    // Shows zone `index` as the page does after a selection change.
    void select(std::optional<int> index) {
        selected = index;
        refresh();
    }

    void refresh() {
        panel->update_tree(zones, selected);
        if (selected && *selected < zones.size()) {
            panel->show_zone_properties(zones.at(*selected));
        } else {
            panel->show_no_selection();
        }
    }

    ZoneRecord& zone(int index) { return zones[index]; }

    ScaleManager scale;
    QList<ZoneRecord> zones;
    std::optional<int> selected;
    std::unique_ptr<PropertiesPanel> panel;
    QList<ReportedAction> actions;
    // When false the page only records the actions (a page that ignores them).
    bool apply_actions = true;

private:
    void apply(const QString& change_type, int index, const QString& item_type, const Json& value) {
        if (!apply_actions || index < 0 || index >= zones.size()) {
            return;
        }
        if (change_type == QLatin1String("select")) {
            selected = index;
        } else if (change_type == QLatin1String("zone")) {
            zones[index].merge(Json{{item_type.toStdString(), value}});
        } else if (change_type == QLatin1String("delete")) {
            zones.removeAt(index);
            selected.reset();
        }
        refresh();
    }
};

} // namespace divuzez::test
