#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QMenu;
class QTreeWidget;
class QWidget;

namespace divuzez {

// Common part of the controllers and materials editors: a titled list that
// mirrors one array of the selected zone's record ({type, quantity[,
// details]} objects), with Add and Remove buttons, quantity editing by double
// click and a context menu. Edits change the record's array in place and are
// then announced with the whole new array.
class ZoneItemEditor : public QObject {
    Q_OBJECT

public:
    // The live record at a zone index, nullopt when there is none.
    using ZoneLookup = std::function<std::optional<ZoneRecord>(int index)>;

    // One row, with the fallbacks for missing keys ("Unknown", 1, empty).
    struct Item {
        QString type;
        int quantity = 1;
        QString details;
    };

    void set_zone_lookup(ZoneLookup lookup);
    void set_selected_zone_index(std::optional<int> index);
    std::optional<int> selected_zone_index() const { return selected_index_; }

    // The list widget, null before the section is built.
    QTreeWidget* list() const { return list_; }

    // Quantity editing for the row (double click, "Edit Quantity").
    void edit_quantity(int row);
    // Removal of the row after the user confirms ("Remove {item}").
    void remove_row(int row);

    static Item read_item(const Json& entry);

    // Largest quantity the quantity prompts accept.
    static constexpr int MAX_QUANTITY = 100;

signals:
    // The zone's array `key` changed; `items` is the whole new array.
    void items_changed(int zone_index, const QString& key, const divuzez::Json& items);

protected:
    struct Setup {
        const char* key;     // record key of the array
        QString title;       // section title
        QString item_name;   // "Controller" / "Material"
        QStringList columns; // list headers
        QList<int> widths;   // widths of the leading columns
        bool with_details;   // entries are told apart by type and details
    };

    ZoneItemEditor(Setup setup, QObject* parent);

    // Builds the section (a card with buttons and list) under `parent`.
    QWidget* create_section(QWidget* parent);
    void load_for_zone(const ZoneRecord& zone);
    void clear_list();

    // The selected zone's live record, nullopt when nothing is selected.
    std::optional<ZoneRecord> selected_zone() const;
    // Merges `item` into the entry with the same type (and details) or
    // appends it, then refreshes and reports.
    void add_item(ZoneRecord& zone, const Item& item);
    // Rewrites the rows from the record and announces the array.
    void refresh_and_report(ZoneRecord& zone);
    // Position of the first entry matching `item`, -1 when there is none.
    int find_entry(const Json& items, const Item& item) const;
    // The record's array, created (or replacing a non-array) when needed.
    Json& items_of(ZoneRecord& zone) const;
    Item row_item(int row) const;
    QWidget* dialog_parent() const;

    virtual void on_add() = 0;
    // Actions a subclass adds to a row's context menu before "Remove".
    virtual void add_menu_actions(QMenu& menu, int row);

private:
    void on_remove_clicked();
    void show_context_menu(const QPoint& position);
    void fill_rows(const Json& items);

    Setup setup_;
    ZoneLookup lookup_;
    std::optional<int> selected_index_;
    QWidget* section_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

} // namespace divuzez
