/*
 * Sets up the shared zone item editor for controllers and supplies its add dialogue: type,
 * optional custom name, then quantity. The other public methods forward to the base class. The
 * zone is fetched before the first prompt and handed to add_item() after the last, so cancelling
 * at any step adds nothing.
 */
#include "ui/zone_panel/controller_manager.h"

#include "ui/dialogs/input_prompt.h"

namespace divuzez {

namespace {

constexpr int TYPE_COLUMN_WIDTH = 200;

} // namespace

// There are two columns but one width, which belongs to Type.
ControllerManager::ControllerManager(QObject* parent)
    : ZoneItemEditor({"controllers",
                      tr("Controllers"),
                      tr("Controller"),
                      {tr("Type"), tr("Quantity")},
                      {TYPE_COLUMN_WIDTH},
                      false},
                     parent) {}

QWidget* ControllerManager::create_controllers_section(QWidget* parent) {
    return create_section(parent);
}

void ControllerManager::load_controllers_for_zone(const ZoneRecord& zone) {
    load_for_zone(zone);
}

void ControllerManager::clear_controllers() {
    clear_list();
}

void ControllerManager::add_controller() {
    std::optional<ZoneRecord> zone = selected_zone();
    if (!zone) {
        return;
    }
    std::optional<QString> type = InputPrompt::get_item(
        dialog_parent(), tr("Add Controller"), tr("Select controller type:"), CONTROLLER_TYPES);
    if (!type || type->isEmpty()) {
        return;
    }
    // This entry stands for a typed name. The comparison uses the untranslated text, so it must
    // stay identical to the entry in CONTROLLER_TYPES.
    if (*type == QLatin1String("Custom Controller")) {
        type = InputPrompt::get_text(dialog_parent(), tr("Custom Controller"),
                                     tr("Enter custom controller name:"));
        if (!type || type->trimmed().isEmpty()) {
            return;
        }
        *type = type->trimmed();
    }
    const std::optional<int> quantity =
        InputPrompt::get_int(dialog_parent(), tr("Controller Quantity"),
                             tr("How many %1s?").arg(*type), 1, 1, MAX_QUANTITY);
    if (!quantity) {
        return;
    }
    // Controllers have no details, so that field stays empty.
    add_item(*zone, {*type, *quantity, QString()});
}

} // namespace divuzez
