#pragma once

#include "core/support/logger.h"

#include <QObject>

namespace divuzez {

class DxfDrawing;
class ProjectManager;
class Storage;
class ZonesView;

// The zones toolbar's longer flows: loading or replacing the floor plan
// (copied into the project's assets folder, then an offer to calibrate, or
// for a CAD drawing the scale from its units),
// starting a drawing and choosing the drawing line colour.
class ToolbarActionHandler : public QObject {
    Q_OBJECT

public:
    static constexpr const char* FLOORPLAN_FILTERS =
        "Image Files (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.pdf);;CAD Drawings (*.dxf);;PDF Files "
        "(*.pdf);;All Files (*)";

    ToolbarActionHandler(ZonesView& view, Storage& storage, ProjectManager& project_manager,
                         QObject* parent = nullptr);

    // Asks for a file (after confirming a replacement) and loads it.
    bool load_floorplan();
    // A file dropped on the view: confirms a replacement, then loads it.
    bool load_dropped_floorplan(const QString& path);
    // Loads `path`, copies it into the project and offers to calibrate.
    bool load_floorplan_file(const QString& path);
    void start_drawing();
    // "Zones from Layer…": asks for a layer of the drawing and makes a zone
    // of each of its closed outlines, as one step. Returns how many.
    int zones_from_layer();
    void choose_line_color();

signals:
    // The floor plan changed: a user edit of the zones page.
    void zones_changed();
    void status_message(const QString& text);

private:
    // True when there is no floor plan yet or the user agrees to replace it.
    bool confirm_replace();
    // Sets the scale from a drawing's units, asking for the unit when the
    // drawing states none (or starting a calibration instead). Returns the
    // status line saying where the scale came from.
    QString take_scale_from_drawing(const DxfDrawing& drawing);

    ZonesView& view_;
    Storage& storage_;
    ProjectManager& project_manager_;
    Logger log_;
};

} // namespace divuzez
