#include "ui/zones/toolbar_action_handler.h"

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/floorplan/floor_plan.h"
#include "core/persistence/storage.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/dialogs/input_prompt.h"
#include "ui/zones/zones_view.h"

#include <QColor>

namespace divuzez {

ToolbarActionHandler::ToolbarActionHandler(ZonesView& view, Storage& storage,
                                           ProjectManager& project_manager, QObject* parent)
    : QObject(parent), view_(view), storage_(storage), project_manager_(project_manager),
      log_(get_logger("toolbar_action_handler")) {}

bool ToolbarActionHandler::confirm_replace() {
    return !view_.background_manager().has_background() ||
           ConfirmDialog::ask(&view_, QStringLiteral("Replace Floorplan"),
                              QStringLiteral("This will replace the current floorplan image. All "
                                             "zone information will be kept.\n\nContinue?"),
                              QStringLiteral("Replace"));
}

bool ToolbarActionHandler::load_dropped_floorplan(const QString& path) {
    return confirm_replace() && load_floorplan_file(path);
}

bool ToolbarActionHandler::load_floorplan() {
    if (!confirm_replace()) {
        return false;
    }
    const QString path =
        FileChooser::get_open_file_name(&view_, QStringLiteral("Open Floorplan Image"), QString(),
                                        QString::fromLatin1(FLOORPLAN_FILTERS));
    if (path.isEmpty()) {
        return false;
    }
    return load_floorplan_file(path);
}

bool ToolbarActionHandler::load_floorplan_file(const QString& path) {
    try {
        FloorPlan::Loaded loaded = FloorPlan::load(path);
        if (!loaded.plan) {
            QString message = QStringLiteral(
                "The floorplan image could not be loaded. Please check the file and try again.");
            if (!loaded.error.isEmpty()) {
                message += QStringLiteral("\n\n") + loaded.error;
            }
            AlertDialog::show_error(&view_, QStringLiteral("Load Failed"), message);
            return false;
        }
        QString stored = path;
        const Json& project_id = project_manager_.get_current_project_id();
        if (!project_id.is_null()) {
            if (const std::optional<QString> copy =
                    storage_.copy_background_for_project(project_id, path)) {
                stored = *copy;
            } else {
                LOG_WARNING(log_, "Floor plan not copied into the project; using {}", path);
            }
        }
        project_manager_.design().set_floor_plan(stored, std::move(loaded.plan));
        emit zones_changed();
        if (ConfirmDialog::ask(&view_, QStringLiteral("Calibrate Scale"),
                               QStringLiteral("For accurate area measurements you should "
                                              "calibrate the scale for this image.\n\nWould you "
                                              "like to calibrate now? (You can also do this "
                                              "later via the Calibrate button.)"),
                               QStringLiteral("Calibrate Now"), QStringLiteral("Skip for Now"))) {
            view_.start_calibration();
        }
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error loading floor plan {}: {}", path, error.what());
        AlertDialog::show_error(&view_, QStringLiteral("Load Failed"),
                                QStringLiteral("The floorplan image could not be loaded. Please "
                                               "check the file and try again."));
        return false;
    }
}

void ToolbarActionHandler::start_drawing() {
    emit status_message(QStringLiteral(
        "Drawing mode \u2014 left-click to add points \u00B7 right-click to finish \u00B7 Esc to "
        "cancel"));
    view_.start_zone_drawing();
}

void ToolbarActionHandler::choose_line_color() {
    const std::optional<QColor> color = InputPrompt::get_color(
        &view_, QStringLiteral("Select Drawing Line Color"), QColor(0, 128, 255));
    if (color) {
        view_.set_line_color(*color);
    }
}

} // namespace divuzez
