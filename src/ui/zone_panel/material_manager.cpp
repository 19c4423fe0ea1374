/*
 * Sets up the shared zone item editor for materials, with a Details column, and supplies the add
 * and edit dialogues. Adding asks for a type and leaves quantity and details to
 * ask_material_details(). Editing changes the details of an entry in a zone record obtained
 * through selected_zone(), then passes that record to refresh_and_report().
 */
#include "ui/zone_panel/material_manager.h"

#include "ui/dialogs/input_prompt.h"
#include "ui/zone_panel/material_prompts.h"

#include <QMenu>
#include <QTreeWidget>

namespace divuzez {

namespace {

constexpr int TYPE_COLUMN_WIDTH = 150;
constexpr int QUANTITY_COLUMN_WIDTH = 80;

} // namespace

MaterialManager::MaterialManager(QObject* parent)
    : ZoneItemEditor({"materials",
                      tr("Materials"),
                      tr("Material"),
                      {tr("Type"), tr("Quantity"), tr("Details")},
                      {TYPE_COLUMN_WIDTH, QUANTITY_COLUMN_WIDTH},
                      true},
                     parent) {}

QWidget* MaterialManager::create_materials_section(QWidget* parent) {
    return create_section(parent);
}

void MaterialManager::load_materials_for_zone(const ZoneRecord& zone) {
    load_for_zone(zone);
}

void MaterialManager::clear_materials() {
    clear_list();
}

void MaterialManager::add_material() {
    std::optional<ZoneRecord> zone = selected_zone();
    if (!zone) {
        return;
    }
    std::optional<QString> type = InputPrompt::get_item(
        dialog_parent(), tr("Add Material"), tr("Select material type:"), MATERIAL_TYPES);
    if (!type || type->isEmpty()) {
        return;
    }
    // A typed name replaces the placeholder type before the detail questions, so a custom name
    // equal to a built-in type, such as "Conduit", gets that type's questions.
    if (*type == QLatin1String("Custom Material")) {
        type = InputPrompt::get_text(dialog_parent(), tr("Custom Material"),
                                     tr("Enter custom material name:"));
        if (!type || type->trimmed().isEmpty()) {
            return;
        }
        *type = type->trimmed();
    }
    const std::optional<MaterialDetails> details = ask_material_details(dialog_parent(), *type);
    if (!details) {
        return;
    }
    add_item(*zone, {*type, details->quantity, details->details});
}

void MaterialManager::edit_details(int row) {
    std::optional<ZoneRecord> zone = selected_zone();
    if (!zone || list() == nullptr || row < 0 || row >= list()->topLevelItemCount()) {
        return;
    }
    const Item item = row_item(row);
    const std::optional<QString> details =
        InputPrompt::get_text(dialog_parent(), tr("Edit Details"),
                              tr("Enter details for %1:").arg(item.type), item.details);
    // Unchanged details end here, so the search for a twin below cannot match the edited entry
    // itself. An empty text passes and clears the details.
    if (!details || *details == item.details) {
        return;
    }
    Json& items = items_of(*zone);
    // The entry is looked up by the row's content instead of its row number; nothing changes if
    // the record does not hold it.
    const int edited = find_entry(items, item);
    if (edited < 0) {
        return;
    }
    // Type and details together identify an entry, so new details may collide with an existing
    // one. The 0 only fills the quantity field.
    const int twin = find_entry(items, {item.type, 0, *details});
    if (twin >= 0) {
        Json& other = items.at(static_cast<size_t>(twin));
        // With 3 of the edited entry and 2 of the twin, the twin becomes 5. The sum must come
        // before the erase, which shifts later entries and invalidates the reference `other`.
        other["quantity"] =
            read_item(other).quantity + read_item(items.at(static_cast<size_t>(edited))).quantity;
        items.erase(items.begin() + edited);
    } else {
        items.at(static_cast<size_t>(edited))["details"] = details->toStdString();
    }
    refresh_and_report(*zone);
}

void MaterialManager::add_menu_actions(QMenu& menu, int row) {
    // The row number is captured by value when the menu is built, and edit_details() checks its
    // range again when the action fires.
    connect(menu.addAction(tr("Edit Details")), &QAction::triggered, this,
            [this, row] { edit_details(row); });
}

} // namespace divuzez
