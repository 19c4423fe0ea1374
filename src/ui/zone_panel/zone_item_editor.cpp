/*
 * Shows one array of a zone record as rows and writes the user's changes back into that array.
 * Quantity edits and removals fetch the zone through the lookup, read an Item back from the row's
 * cells and find the matching entry by its content. They and add_item end in refresh_and_report,
 * which redraws the rows and emits the new array. Subclasses supply the Setup, the Add action and
 * any further menu entries. The section must be built before rows can be shown, and the lookup and
 * the index set before anything can be edited.
 */
#include "ui/zone_panel/zone_item_editor.h"

#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/input_prompt.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/spacing.h"
#include "ui/zone_panel/panel_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// The tests run in this order because at() throws on a missing key and get() on a wrong type. A
// number stored under the key therefore yields the fallback instead of an exception.
QString text_value(const Json& entry, const char* key, const QString& fallback) {
    if (!entry.is_object() || !entry.contains(key) || !entry.at(key).is_string()) {
        return fallback;
    }
    return QString::fromStdString(entry.at(key).get<std::string>());
}

} // namespace

ZoneItemEditor::ZoneItemEditor(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {}

void ZoneItemEditor::set_zone_lookup(ZoneLookup lookup) {
    lookup_ = std::move(lookup);
}

void ZoneItemEditor::set_selected_zone_index(std::optional<int> index) {
    selected_index_ = index;
}

// Accepts any JSON value: an entry that is a plain string becomes Unknown with quantity 1 and no
// details.
ZoneItemEditor::Item ZoneItemEditor::read_item(const Json& entry) {
    Item item;
    item.type = text_value(entry, "type", QStringLiteral("Unknown"));
    if (entry.is_object() && entry.contains("quantity") && entry.at("quantity").is_number()) {
        // Fractions are cut off, so a stored 2.7 is read as 2.
        item.quantity = static_cast<int>(entry.at("quantity").get<double>());
    }
    item.details = text_value(entry, "details", QString());
    return item;
}

QWidget* ZoneItemEditor::create_section(QWidget* parent) {
    auto* card = new QFrame(parent);
    QVBoxLayout* layout = panel_style::setup_card(card, setup_.title);
    card->setObjectName(QStringLiteral("sectionCard"));
    section_ = card;

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(Spacing::BASE);
    auto* add = new QPushButton(tr("Add"), card);
    add->setObjectName(QLatin1String(setup_.key) + QStringLiteral("_add"));
    add->setStyleSheet(ButtonStyles::get_primary_button_style());
    auto* remove = new QPushButton(tr("Remove"), card);
    remove->setObjectName(QLatin1String(setup_.key) + QStringLiteral("_remove"));
    remove->setStyleSheet(ButtonStyles::get_secondary_button_style());
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { on_add(); });
    connect(remove, &QPushButton::clicked, this, &ZoneItemEditor::on_remove_clicked);

    list_ = new QTreeWidget(card);
    list_->setObjectName(QLatin1String(setup_.key) + QStringLiteral("_list"));
    list_->setColumnCount(static_cast<int>(setup_.columns.size()));
    list_->setHeaderLabels(setup_.columns);
    for (int column = 0; column < setup_.widths.size(); ++column) {
        list_->setColumnWidth(column, setup_.widths.at(column));
    }
    list_->header()->setStretchLastSection(true);
    list_->header()->setMinimumSectionSize(panel_style::MIN_COLUMN_WIDTH);
    list_->setRootIsDecorated(false);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumHeight(panel_style::LIST_MIN_HEIGHT);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { edit_quantity(list_->indexOfTopLevelItem(item)); });
    connect(list_, &QTreeWidget::customContextMenuRequested, this,
            &ZoneItemEditor::show_context_menu);
    layout->addWidget(list_, 1);
    return card;
}

// Only draws the rows. Edits go to the zone at selected_index_, so the owner must keep that index
// on the zone loaded here.
void ZoneItemEditor::load_for_zone(const ZoneRecord& zone) {
    fill_rows(zone.value(setup_.key));
}

void ZoneItemEditor::clear_list() {
    if (list_ != nullptr) {
        list_->clear();
    }
}

void ZoneItemEditor::fill_rows(const Json& items) {
    if (list_ == nullptr) {
        return;
    }
    list_->clear();
    // Anything other than an array shows as an empty list.
    if (!items.is_array()) {
        return;
    }
    for (const Json& entry : items) {
        const Item item = read_item(entry);
        // The column order of type, quantity, details is the one row_item reads back.
        QStringList cells = {item.type, QString::number(item.quantity)};
        if (setup_.with_details) {
            cells << item.details;
        }
        auto* row = new QTreeWidgetItem(list_, cells);
        // Narrow columns cut long texts; the tooltip shows them whole.
        for (int column = 0; column < cells.size(); ++column) {
            row->setToolTip(column, cells.at(column));
        }
    }
}

// Looked up for each action rather than kept, so a zone that has gone gives nullopt and the action
// ends quietly.
std::optional<ZoneRecord> ZoneItemEditor::selected_zone() const {
    if (!selected_index_ || !lookup_) {
        return std::nullopt;
    }
    return lookup_(*selected_index_);
}

// operator[] inserts null for a missing key, which then fails the array test and becomes an empty
// array. So even a mere search through this method can alter the record.
Json& ZoneItemEditor::items_of(ZoneRecord& zone) const {
    Json& record = zone.json();
    Json& items = record[setup_.key];
    if (!items.is_array()) {
        items = Json::array();
    }
    return items;
}

// Quantity takes no part in the match. With details in use, two entries of one type but different
// details stay separate; otherwise the type alone decides.
int ZoneItemEditor::find_entry(const Json& items, const Item& item) const {
    for (size_t position = 0; position < items.size(); ++position) {
        // Entries that are not objects are shown but never matched or edited.
        if (!items.at(position).is_object()) {
            continue;
        }
        const Item entry = read_item(items.at(position));
        if (entry.type == item.type && (!setup_.with_details || entry.details == item.details)) {
            return static_cast<int>(position);
        }
    }
    return -1;
}

ZoneItemEditor::Item ZoneItemEditor::row_item(int row) const {
    Item item;
    const QTreeWidgetItem* widget_item = list_ ? list_->topLevelItem(row) : nullptr;
    if (widget_item != nullptr) {
        item.type = widget_item->text(0);
        item.quantity = widget_item->text(1).toInt();
        item.details = setup_.with_details ? widget_item->text(2) : QString();
    }
    return item;
}

void ZoneItemEditor::add_item(ZoneRecord& zone, const Item& item) {
    Json& items = items_of(zone);
    const int existing = find_entry(items, item);
    if (existing >= 0) {
        Json& entry = items.at(static_cast<size_t>(existing));
        // The stored amount goes through read_item, so an entry without a quantity counts as 1:
        // adding 2 makes 3. The sum is not held to MAX_QUANTITY; 80 plus 40 is stored as 120.
        entry["quantity"] = read_item(entry).quantity + item.quantity;
    } else {
        Json entry = {{"type", item.type.toStdString()}, {"quantity", item.quantity}};
        if (setup_.with_details) {
            entry["details"] = item.details.toStdString();
        }
        items.push_back(std::move(entry));
    }
    refresh_and_report(zone);
}

// selected_index_ must be set, as it is read unchecked. The array is copied first, so the rows and
// the signal carry the same contents whatever the receivers do to the record.
void ZoneItemEditor::refresh_and_report(ZoneRecord& zone) {
    const Json items = items_of(zone);
    fill_rows(items);
    emit items_changed(*selected_index_, QLatin1String(setup_.key), items);
}

void ZoneItemEditor::edit_quantity(int row) {
    std::optional<ZoneRecord> zone = selected_zone();
    if (!zone || row < 0 || list_ == nullptr || row >= list_->topLevelItemCount()) {
        return;
    }
    // Taken before the prompt opens; afterwards the entry is searched by this content, not by row
    // number.
    const Item item = row_item(row);
    // The dialog offers a merged total above the maximum as the maximum.
    const std::optional<int> quantity = InputPrompt::get_int(
        dialog_parent(), tr("Edit Quantity"), tr("Enter quantity for %1:").arg(item.type),
        item.quantity, 1, MAX_QUANTITY);
    if (!quantity) {
        return;
    }
    Json& items = items_of(*zone);
    const int position = find_entry(items, item);
    if (position < 0) {
        return;
    }
    Json& entry = items.at(static_cast<size_t>(position));
    // Confirming the stored quantity changes nothing, so nothing is reported.
    if (entry.value("quantity", Json()) == Json(*quantity)) {
        return;
    }
    entry["quantity"] = *quantity;
    refresh_and_report(*zone);
}

void ZoneItemEditor::remove_row(int row) {
    std::optional<ZoneRecord> zone = selected_zone();
    if (!zone || row < 0 || list_ == nullptr || row >= list_->topLevelItemCount()) {
        return;
    }
    const Item item = row_item(row);
    if (!ConfirmDialog::ask(dialog_parent(), tr("Remove %1").arg(setup_.item_name),
                            tr("Remove %1 from this zone?").arg(item.type), tr("Remove"),
                            tr("Cancel"), true)) {
        return;
    }
    Json& items = items_of(*zone);
    const int position = find_entry(items, item);
    // No match erases nothing, yet the rows are still redrawn from the record and the array is
    // announced.
    if (position >= 0) {
        items.erase(items.begin() + position);
    }
    refresh_and_report(*zone);
}

void ZoneItemEditor::on_remove_clicked() {
    if (!selected_zone()) {
        return;
    }
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        AlertDialog::show_info(dialog_parent(), tr("No Selection"),
                               tr("Please select a %1 to remove.").arg(setup_.item_name.toLower()));
        return;
    }
    remove_row(list_->indexOfTopLevelItem(selected.first()));
}

void ZoneItemEditor::show_context_menu(const QPoint& position) {
    QTreeWidgetItem* item = list_->itemAt(position);
    if (item == nullptr) {
        return;
    }
    // The actions carry this row number by value, and exec() below blocks until the menu closes,
    // so the menu can live on the stack.
    const int row = list_->indexOfTopLevelItem(item);
    QMenu menu(list_);
    connect(menu.addAction(tr("Edit Quantity")), &QAction::triggered, this,
            [this, row] { edit_quantity(row); });
    add_menu_actions(menu, row);
    connect(menu.addAction(tr("Remove %1").arg(setup_.item_name)), &QAction::triggered, this,
            [this, row] { remove_row(row); });
    // The position is in viewport coordinates, as itemAt() above also expects; mapping from the
    // list itself would be off by the header's height.
    menu.exec(list_->viewport()->mapToGlobal(position));
}

void ZoneItemEditor::add_menu_actions(QMenu& /*menu*/, int /*row*/) {}

QWidget* ZoneItemEditor::dialog_parent() const {
    return section_;
}

} // namespace divuzez
