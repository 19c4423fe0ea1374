#pragma once

#include "core/support/logger.h"

#include <QObject>

class QWidget;

namespace divuzez {

class ToolbarManager;
class ZonesView;

// Keeps the drawing grid and the toolbar's Grid and Snap buttons and grid
// size list in step: hiding the grid switches snapping off (it would snap to
// lines the user cannot see) and disables Snap until the grid is back.
class GridVisualManager : public QObject {
    Q_OBJECT

public:
    GridVisualManager(ZonesView& view, ToolbarManager& toolbar, QWidget* dialog_parent);

    // Grid visible, snapping on, the toolbar's default size, buttons to match.
    void apply_start_state();
    void on_grid_toggled();
    void on_snap_toggled();
    void on_grid_size_selected(int size);
    // Sets the buttons from the grid (after the canvas's G and S keys).
    void sync_toolbar();

private:
    ZonesView& view_;
    ToolbarManager& toolbar_;
    QWidget* dialog_parent_;
    Logger log_;
};

} // namespace divuzez
