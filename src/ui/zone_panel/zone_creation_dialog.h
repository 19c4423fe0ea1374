#pragma once

#include "core/support/json_io.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace divuzez {

// "Add Zone": the name, environment and dimensions of a rectangular zone.
// Accepting checks the name and the dimensions; the caller then reads the
// zone's data with get_zone_data().
class ZoneCreationDialog : public QDialog {
    Q_OBJECT

public:
    explicit ZoneCreationDialog(QWidget* parent = nullptr);

    // {name, room_name, environment_type, target_spl, length, width, area
    // [, ceiling_height]}: numbers that cannot be read take their defaults,
    // the ceiling height is left out for outdoor zones.
    Json get_zone_data() const;

    // Validates the entries; accepts the dialog or explains what is wrong.
    void try_accept();

private:
    QLineEdit* add_number_row(const QString& label, const QString& initial, const QString& unit,
                              const QString& object_name);
    void update_ceiling_visibility();

    QLineEdit* name_edit_ = nullptr;
    QComboBox* environment_ = nullptr;
    QLineEdit* length_edit_ = nullptr;
    QLineEdit* width_edit_ = nullptr;
    QLineEdit* ceiling_edit_ = nullptr;
    QLineEdit* target_spl_edit_ = nullptr;
    QList<QWidget*> ceiling_row_;
    QGridLayout* grid_ = nullptr;
};

} // namespace divuzez
