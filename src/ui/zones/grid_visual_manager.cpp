/*
 * Carries toolbar choices to the view's grid and copies the resulting state back to the toolbar.
 * The view holds the real state: handlers change it first, then sync_toolbar reads it again, so
 * the buttons show what actually happened. Grid size takes a separate path, with errors reported
 * in a dialog.
 */
#include "ui/zones/grid_visual_manager.h"

#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/zones/toolbar_manager.h"
#include "ui/zones/zones_view.h"

namespace divuzez {

// The toolbar is the QObject parent, so it deletes this object along with itself.
GridVisualManager::GridVisualManager(ZonesView& view, ToolbarManager& toolbar,
                                     QWidget* dialog_parent)
    : QObject(&toolbar), view_(view), toolbar_(toolbar), dialog_parent_(dialog_parent),
      log_(get_logger("grid_visual_manager")) {}

void GridVisualManager::apply_start_state() {
    // The view is switched by toggles, so the current state is tested first; an unconditional
    // toggle would hide a grid that is already visible.
    if (!view_.is_grid_visible()) {
        view_.toggle_grid();
    }
    if (!view_.is_snap_enabled()) {
        view_.toggle_snap();
    }
    view_.set_grid_size(ToolbarManager::DEFAULT_GRID_SIZE);
    toolbar_.set_grid_size_choice(ToolbarManager::DEFAULT_GRID_SIZE);
    sync_toolbar();
}

void GridVisualManager::sync_toolbar() {
    toolbar_.set_grid_action_state(view_.is_grid_visible());
    toolbar_.set_snap_action_state(view_.is_snap_enabled());
    toolbar_.enable_snap_action(view_.is_grid_visible());
}

void GridVisualManager::on_grid_toggled() {
    try {
        const bool visible = view_.toggle_grid();
        // Snapping goes off together with the grid but does not come back with it; the user has to
        // switch it on again.
        if (!visible && view_.is_snap_enabled()) {
            view_.toggle_snap();
        }
        sync_toolbar();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error toggling the grid: {}", error.what());
    }
}

void GridVisualManager::on_snap_toggled() {
    view_.toggle_snap();
    sync_toolbar();
}

void GridVisualManager::on_grid_size_selected(int size) {
    try {
        // GridManager::set_grid_size returns false for the current size as well as for a bad one,
        // so an unchanged size leaves before false is treated as a refusal.
        if (size == view_.get_grid_size()) {
            return;
        }
        if (!view_.set_grid_size(size)) {
            throw std::runtime_error("the size was refused");
        }
        // The new size is already in place and stays whatever the answer.
        if (!view_.is_grid_visible() &&
            ConfirmDialog::ask(dialog_parent_, QStringLiteral("Enable Grid"),
                               QStringLiteral("Grid is currently hidden. Would you like to show "
                                              "it?"),
                               QStringLiteral("Show Grid"), QStringLiteral("Keep Hidden"))) {
            on_grid_toggled();
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error setting grid size {}: {}", size, error.what());
        AlertDialog::show_error(dialog_parent_, QStringLiteral("Grid Error"),
                                QStringLiteral("Failed to set grid resolution: %1")
                                    .arg(QString::fromUtf8(error.what())));
    }
}

} // namespace divuzez
