#pragma once

#include "ui/zone_panel/zone_item_editor.h"

namespace divuzez {

// The "Controllers" section: volume controls, sensors and inputs of the
// selected zone, kept in its record's `controllers` array (one entry per type).
class ControllerManager : public ZoneItemEditor {
    Q_OBJECT

public:
    explicit ControllerManager(QObject* parent = nullptr);

    QWidget* create_controllers_section(QWidget* parent);
    void load_controllers_for_zone(const ZoneRecord& zone);
    void clear_controllers();

    // Asks for a type (or a custom name) and a quantity and adds them.
    void add_controller();

    static inline const QStringList CONTROLLER_TYPES = {
        QStringLiteral("Volume Controller"),    QStringLiteral("Zone,Source,Volume Controller"),
        QStringLiteral("Ambient Noise Sensor"), QStringLiteral("Bluetooth Input"),
        QStringLiteral("Audio Input"),          QStringLiteral("Custom Controller")};

protected:
    void on_add() override { add_controller(); }
};

} // namespace divuzez
