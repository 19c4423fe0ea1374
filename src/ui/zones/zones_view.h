#pragma once

#include "core/support/file_write_result.h"
#include "core/support/logger.h"
#include "core/zones/zones_data.h"

#include <QScrollArea>
#include <optional>

class QMimeData;

namespace divuzez {

class BackgroundManager;
class DrawingManager;
class ProjectManager;
class ScaleManager;
class ZonesCanvas;

// The scroll area of the zones page holding the zones canvas. Offers the zone
// operations (create from dimensions, update, delete, select), each recorded
// in the design's history, and shows the design's floor plan.
class ZonesView : public QScrollArea {
    Q_OBJECT

public:
    explicit ZonesView(ProjectManager& project_manager, QWidget* parent = nullptr);
    ~ZonesView() override;

    ZonesCanvas& canvas() const { return *canvas_; }
    const QList<ZoneRecord>& zones() const;
    std::optional<int> selected_zone_index() const;
    void set_selected_zone_index(std::optional<int> index);
    BackgroundManager& background_manager() const;
    // The design's floor plan as the project stores it (the project's copy).
    std::optional<QString> floor_plan_path() const;
    DrawingManager& drawing_manager() const;
    ScaleManager& scale_manager() const;

    // Back to a fresh view for another project: no selection, no drawing or
    // calibration under way, zoom 100 %. The design, and with it the floor
    // plan shown, is not touched.
    bool clear_all();
    bool start_calibration();
    bool start_zone_drawing();
    // "Zone from Outline": the next click picks a room of the drawing.
    bool start_outline_pick();
    // Adds a rectangle of the given feet at a free spot; the new index or -1.
    int create_rectangle_zone(const Json& zone_data);
    bool update_zone(int index, const Json& data);
    bool delete_selected_zone();
    std::optional<ZoneRecord> get_selected_zone() const;
    void ensure_zone_visible(int index);
    // A report copy of the section: areas recomputed and names filled in.
    ZonesData get_zones_data() const;
    // Shows the open design: its floor plan, no selection.
    bool show_design();

    bool toggle_grid();
    bool toggle_snap();
    bool set_grid_size(int size);
    bool set_line_color(const QColor& color);
    bool is_grid_visible() const;
    bool is_snap_enabled() const;
    int get_grid_size() const;
    void zoom_in();
    void zoom_out();
    void reset_zoom();
    void fit_to_view();

    // Writes the canvas as a picture or an A4 PDF page; the result says why a
    // write failed.
    FileWriteResult export_to_image(const QString& path, const char* format);
    FileWriteResult export_to_pdf(const QString& path);

signals:
    void selection_changed();
    void zones_modified();
    void zones_refreshed();
    void zones_structure_changed();
    // A floor-plan file was dropped on the view.
    void file_dropped(const QString& path);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void on_canvas_zones_modified();
    // Shows the design's floor plan when it is not the one shown, framed whole.
    void show_floor_plan();
    void forward_to_canvas(QEvent* event);
    void forward_mouse(QMouseEvent* event);
    // The one local floor-plan file carried by a drag, or empty text.
    static QString dropped_floorplan(const QMimeData* data);

    ProjectManager& project_manager_;
    ZonesCanvas* canvas_ = nullptr;
    bool loading_ = false;
    bool data_operation_ = false;
    bool forwarding_ = false;
    Logger log_;
};

} // namespace divuzez
