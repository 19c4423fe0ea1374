#pragma once

#include "ui/zone_panel/zone_item_editor.h"

namespace divuzez {

// The "Materials" section: cables, conduit, brackets, plates and other
// installation materials of the selected zone, kept in its record's
// `materials` array (one entry per pair of type and details).
class MaterialManager : public ZoneItemEditor {
    Q_OBJECT

public:
    explicit MaterialManager(QObject* parent = nullptr);

    QWidget* create_materials_section(QWidget* parent);
    void load_materials_for_zone(const ZoneRecord& zone);
    void clear_materials();

    // Asks for a type (or a custom name) and its type-specific details and adds them.
    void add_material();
    // Asks for new details of the row's material; an entry of the same type
    // that already has those details absorbs the row's quantity.
    void edit_details(int row);

    static inline const QStringList MATERIAL_TYPES = {
        QStringLiteral("Speaker Cable"),      QStringLiteral("Signal Cable"),
        QStringLiteral("CAT Cable"),          QStringLiteral("Conduit"),
        QStringLiteral("Mounting Bracket"),   QStringLiteral("Wall Plate"),
        QStringLiteral("Connector"),          QStringLiteral("Junction Box"),
        QStringLiteral("Cable Tie / Velcro"), QStringLiteral("Custom Material")};

protected:
    void on_add() override { add_material(); }
    void add_menu_actions(QMenu& menu, int row) override;
};

} // namespace divuzez
