#pragma once

#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "core/zones/zone_record.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace divuzez {

class ControllerManager;
class MaterialManager;
class ScaleManager;
class ZoneNotesEditor;
class ZonePropertiesForm;
class ZoneTree;

// Right-hand panel of the zones page: the zone tree, the selected zone's
// properties, its controllers and materials, and its notes.
//
// The panel never writes a zone record itself (except the controllers and
// materials editors, which change their arrays in place): every edit is
// announced with `user_action`, and the page applies it and refreshes the
// panel with update_tree and show_zone_properties.
class PropertiesPanel : public QWidget {
    Q_OBJECT

public:
    // Creates a rectangular zone from the creation dialog's data and returns
    // the new zone's index, or -1 when no zone was created.
    using ZoneCreator = std::function<int(const Json& zone_data)>;
    // The live zone list of the page.
    using ZoneSource = std::function<QList<ZoneRecord>()>;

    explicit PropertiesPanel(const ScaleManager& scale_manager, QWidget* parent = nullptr);

    void set_zone_source(ZoneSource source);
    void set_zone_creator(ZoneCreator creator);

    // Rebuilds the tree and remembers the selection, reporting nothing.
    void update_tree(const QList<ZoneRecord>& zones, std::optional<int> selected_index);
    // Shows `zone` in every field and editor, reporting nothing.
    void show_zone_properties(ZoneRecord zone);
    // Hides the properties and empties the editors, reporting nothing.
    void show_no_selection();
    // Asks for a new rectangular zone's data and has it created.
    void on_create_zone();
    // The Delete button's action: asks, then emits delete_requested.
    void on_delete_zone();

    std::optional<int> selected_zone_index() const { return selected_index_; }

    ControllerManager* controller_manager() const { return controllers_; }
    MaterialManager* material_manager() const { return materials_; }

signals:
    // change_type "select" | "zone"; item_type "zone" or the edited record
    // key; value null for select, otherwise the new value (whole arrays for
    // materials and controllers).
    void user_action(const QString& change_type, int index, const QString& item_type,
                     const divuzez::Json& value);
    // The user confirmed deleting the zone at `index`.
    void delete_requested(int index);

private:
    QWidget* build_zones_tab();
    QWidget* build_materials_tab();
    QList<ZoneRecord> current_zones() const;
    void set_selected_index(std::optional<int> index);
    void on_tree_selection_changed();
    void report_edit(const QString& key, const Json& value);
    // Pixels per foot while the scale is calibrated.
    std::optional<double> calibrated_scale() const;

    const ScaleManager& scale_manager_;
    ZoneSource zone_source_;
    ZoneCreator zone_creator_;
    // Zones given to the last update_tree, used when no zone source is set.
    QList<ZoneRecord> tree_zones_;
    std::optional<int> selected_index_;
    // True while the panel fills itself, so that the field changes it causes
    // are not reported.
    bool filling_ = false;
    Logger log_;

    QTabWidget* tabs_ = nullptr;
    QLabel* no_selection_label_ = nullptr;
    ZoneTree* tree_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QPushButton* add_zone_button_ = nullptr;
    ZonePropertiesForm* form_ = nullptr;
    ZoneNotesEditor* notes_ = nullptr;
    ControllerManager* controllers_ = nullptr;
    MaterialManager* materials_ = nullptr;
};

} // namespace divuzez
