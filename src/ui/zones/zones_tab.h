#pragma once

#include "core/support/json_io.h"
#include "core/support/logger.h"
#include "ui/editor/editor_page.h"

#include <QString>
#include <optional>

class QLabel;
class QPushButton;

namespace divuzez {

class ReportMenuHelper;

class ExportManager;
class GridVisualManager;
class LayersPanel;
class ProjectDocument;
class ProjectManager;
class PropertiesPanel;
class Storage;
class ToolbarActionHandler;
class ToolbarManager;
class ZonesView;

// The zones editor page: toolbar, zones view, collapsible properties panel
// and a status line, all showing the open design.
class ZonesTab : public EditorPage {
    Q_OBJECT

public:
    ZonesTab(Storage& storage, ProjectManager& project_manager, QWidget* parent = nullptr);
    ~ZonesTab() override;

    NavigationBar* toolbar() const override;
    ToolbarManager* toolbar_manager() const { return toolbar_manager_; }
    ZonesView* zones_view() const { return zones_view_; }
    ReportMenuHelper* report_helper() const { return report_helper_; }
    PropertiesPanel* properties_panel() const { return properties_panel_; }
    ToolbarActionHandler* action_handler() const { return action_handler_; }
    ExportManager* export_manager() const { return export_manager_; }
    GridVisualManager* grid_visual_manager() const { return grid_visual_manager_; }
    // The project shown; empty text when none.
    QString current_project_id() const { return current_project_id_; }
    QString status_text() const;

    void update_properties_panel(std::optional<int> force_zone_index = std::nullopt);
    void on_user_action(const QString& change_type, int index, const QString& item_type,
                        const divuzez::Json& value);
    // Deletes the zone at `index` (one undo step); an index out of range does nothing.
    void delete_zone(int index);
    void clear_zones();
    void clear_all();

public slots:
    void set_current_project(const QString& project_id, const QString& name) override;

signals:
    // After every user modification of the zones.
    void zones_updated();

private:
    void build_layout();
    void connect_signals();
    void add_shortcuts();
    void on_zones_modified();
    void on_zoom_changed(double zoom);
    void refresh_status();
    void set_status(const QString& text);
    void toggle_panel();
    // One undo step each, inside the caller's macro.
    void delete_all_zones();

    Storage& storage_;
    ProjectManager& project_manager_;
    ToolbarManager* toolbar_manager_ = nullptr;
    ZonesView* zones_view_ = nullptr;
    PropertiesPanel* properties_panel_ = nullptr;
    QPushButton* collapse_button_ = nullptr;
    QLabel* status_label_ = nullptr;
    LayersPanel* layers_panel_ = nullptr;
    ToolbarActionHandler* action_handler_ = nullptr;
    ReportMenuHelper* report_helper_ = nullptr;
    GridVisualManager* grid_visual_manager_ = nullptr;
    ExportManager* export_manager_ = nullptr;
    QString current_project_id_;
    QString current_project_name_;
    Logger log_;
};

} // namespace divuzez
