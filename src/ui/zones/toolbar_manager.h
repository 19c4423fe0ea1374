#pragma once

#include "ui/editor/editor_tab.h"

#include <QFrame>
#include <QList>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace divuzez {

class NavigationBar;

// The zones page's toolbar: navigation, floor plan, zone menu, calibration,
// grid and snapping, grid size, zoom, reports, more options and Save. It only
// reports what the user asked for; the page decides what happens.
class ToolbarManager : public QFrame {
    Q_OBJECT

public:
    static constexpr int HEIGHT = 42;
    static const QList<int> GRID_SIZES;
    static constexpr int DEFAULT_GRID_SIZE = 12;

    explicit ToolbarManager(QWidget* parent = nullptr);

    NavigationBar* navigation_bar() const { return navigation_; }
    void set_project_name(const QString& name);
    void set_modified(bool modified);
    void set_active_tab(EditorTab tab);
    void set_report_menu(QMenu* menu);
    void update_zoom_label(int percent);
    QString zoom_label_text() const;
    void set_grid_action_state(bool on);
    void set_snap_action_state(bool on);
    void enable_snap_action(bool enabled);
    bool grid_action_state() const;
    bool snap_action_state() const;
    bool snap_action_enabled() const;
    // Shows `size` in the grid-size list without announcing it.
    void set_grid_size_choice(int size);

signals:
    void floorplan_requested();
    void enter_dimensions_requested();
    void draw_zone_requested();
    void outline_zone_requested();
    void layer_zones_requested();
    void line_color_requested();
    void calibrate_requested();
    void grid_toggled();
    void snap_toggled();
    void grid_size_selected(int size);
    void zoom_in_requested();
    void zoom_out_requested();
    void zoom_reset_requested();
    void fit_requested();
    void export_requested();
    void clear_zones_requested();
    void clear_all_requested();

private:
    QPushButton* tool_button(const QString& text, const QString& tooltip, bool checkable = false);
    QMenu* build_zone_menu();
    QMenu* build_more_menu();
    void add_separator();

    NavigationBar* navigation_ = nullptr;
    QPushButton* grid_button_ = nullptr;
    QPushButton* snap_button_ = nullptr;
    QComboBox* grid_size_list_ = nullptr;
    QPushButton* zoom_label_ = nullptr;
    QPushButton* reports_button_ = nullptr;
};

} // namespace divuzez
