/*
 * Carries out the toolbar's floor plan and drawing commands, asking the user where a choice is
 * needed and passing the results to the design or the view. Both ways of loading a plan, by dialog
 * or by drop, confirm the replacement and meet in load_floorplan_file. From there a CAD drawing
 * takes its scale from its units, while a plain image leads to an offer to calibrate.
 * zones_from_layer works later on the plan that loading put into the design.
 */
#include "ui/zones/toolbar_action_handler.h"

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/document/room_zones.h"
#include "core/floorplan/background_manager.h"
#include "core/floorplan/floor_plan.h"
#include "core/geometry/scale_manager.h"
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

// Without a background the left side is already true, so no question is asked.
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

// Confirmation comes before the file dialog, so declining spares the user from picking a file.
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

// Returns true once the plan is in the design, even if the scale was left unset or calibration was
// skipped. A plan that fails to load leaves the design as it was, because set_floor_plan comes
// after that check.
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
        // The design records the project's own copy when there is a current project and copying
        // works. Otherwise it records the path the user chose, and a failed copy does not stop the
        // load.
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
        DesignDocument& design = project_manager_.design();
        // This shared pointer keeps the drawing alive for the scale step, after loaded.plan has
        // been moved into the design.
        if (const std::shared_ptr<const DxfDrawing> drawing = loaded.plan->drawing()) {
            // The plan and the scale its units give are one step.
            design.undo_stack().beginMacro(QStringLiteral("Load Drawing"));
            design.set_floor_plan(stored, std::move(loaded.plan));
            const QString status = take_scale_from_drawing(*drawing);
            design.undo_stack().endMacro();
            emit zones_changed();
            // An empty status means calibration was started, whose own message should stay on
            // show.
            if (!status.isEmpty())
                emit status_message(status);
            return true;
        }
        design.set_floor_plan(stored, std::move(loaded.plan));
        emit zones_changed();
        // Reached for plans without a CAD drawing, which give no units to derive a scale from.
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

// Sets the scale from the drawing's unit, asking for the unit when the file does not name one.
// Returns the status text to show, or an empty string when the user chose to calibrate instead.
QString ToolbarActionHandler::take_scale_from_drawing(const DxfDrawing& drawing) {
    DrawingUnit unit = drawing.unit;
    if (unit == DrawingUnit::Unknown) {
        static const DrawingUnit CHOICES[] = {DrawingUnit::Inches, DrawingUnit::Feet,
                                              DrawingUnit::Millimetres, DrawingUnit::Centimetres,
                                              DrawingUnit::Metres};
        QStringList items;
        // Names are added in the order of CHOICES, so an answer's position in items is also its
        // index in CHOICES. The calibrate entry comes after them and has no counterpart there.
        for (DrawingUnit choice : CHOICES) {
            QString name = unit_name(choice);
            name[0] = name[0].toUpper();
            items.append(name);
        }
        const QString calibrate = QStringLiteral("Calibrate instead");
        items.append(calibrate);
        const std::optional<QString> answer = InputPrompt::get_item(
            &view_, QStringLiteral("Drawing Units"),
            QStringLiteral("The drawing does not say which unit it is drawn in.\n\nWhich unit "
                           "is it drawn in?"),
            items);
        // Dismissing the question leaves the scale untouched, but the plan stays loaded.
        if (!answer)
            return QStringLiteral("Scale not set: calibrate the drawing");
        if (*answer == calibrate) { // the calibration's own status says what to do
            view_.start_calibration();
            return {};
        }
        const qsizetype chosen = items.indexOf(*answer);
        // Keeps the index within CHOICES: indexOf gives -1 for a text that is not in the list.
        if (chosen < 0 || chosen >= qsizetype(std::size(CHOICES)))
            return QStringLiteral("Scale not set: calibrate the drawing");
        unit = CHOICES[chosen];
    }
    // Plan pixels per foot: the drawing's pixels per unit over feet per unit.
    const double pixels_per_foot = drawing.pixels_per_unit / *feet_per_unit(unit);
    // At 2 pixels per unit and a drawing in inches, 2 / (1/12) gives 24 pixels per foot. Unknown
    // has been replaced or returned on by now, so the unit behind the division is a real one.
    project_manager_.get_scale_manager().set_scale_factor(pixels_per_foot);
    return QStringLiteral("Scale from drawing: ") + unit_name(unit);
}

// Returns the count reported by add_rooms, or 0 when no layer has outlines or the user cancels the
// choice.
int ToolbarActionHandler::zones_from_layer() {
    const std::shared_ptr<const FloorPlan>& plan = project_manager_.design().floor_plan();
    QStringList layers;
    if (plan && plan->drawing()) {
        const DxfDrawing& drawing = *plan->drawing();
        for (const DxfDrawing::Layer& layer : drawing.layers) {
            // Layers without closed outlines are left out, so the user is not offered a choice
            // that would produce no zones.
            if (!DrawingRooms::rooms_on_layer(*plan, layer.name).empty())
                layers.append(layer.name);
        }
    }
    if (layers.isEmpty()) {
        AlertDialog::show_warning(&view_, QStringLiteral("No Outlines"),
                                  QStringLiteral("The floorplan has no layer with closed "
                                                 "outlines. Zones from a layer need a CAD drawing "
                                                 "(DXF) with room outlines."));
        return 0;
    }
    const std::optional<QString> layer = InputPrompt::get_item(
        &view_, QStringLiteral("Zones from Layer"),
        QStringLiteral("Make a zone of every closed outline on layer:"), layers);
    if (!layer)
        return 0;
    // Dereferencing plan is valid here because layers can be non-empty only if a plan with a
    // drawing was found above.
    const int added =
        RoomZones::add_rooms(project_manager_.design(), DrawingRooms::rooms_on_layer(*plan, *layer),
                             QStringLiteral("Zones from Layer '%1'").arg(*layer));
    emit zones_changed();
    emit status_message(QStringLiteral("%1 zones from layer %2").arg(added).arg(*layer));
    return added;
}

void ToolbarActionHandler::start_drawing() {
    emit status_message(QStringLiteral(
        "Drawing mode \u2014 left-click to add points \u00B7 right-click to finish \u00B7 Esc to "
        "cancel"));
    view_.start_zone_drawing();
}

// The picker opens on the same blue that DrawingManager starts with, so the two values should be
// changed together. Cancelling keeps the present line colour.
void ToolbarActionHandler::choose_line_color() {
    const std::optional<QColor> color = InputPrompt::get_color(
        &view_, QStringLiteral("Select Drawing Line Color"), QColor(0, 128, 255));
    if (color) {
        view_.set_line_color(*color);
    }
}

} // namespace divuzez
