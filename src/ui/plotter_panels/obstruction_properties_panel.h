#pragma once

#include "core/support/json_io.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace divuzez {

// Shows the selected obstruction: its type, diameter and notes and a delete
// button. It changes no data itself: every edit is announced with
// property_changed and the page applies it.
class ObstructionPropertiesPanel : public QWidget {
    Q_OBJECT

public:
    // Radius (inches) assumed for a record without one.
    static constexpr double DEFAULT_RADIUS_IN = 12.0;

    explicit ObstructionPropertiesPanel(QWidget* parent = nullptr);

    // Shows `obstruction` (an obstruction record) without announcing
    // anything; null or anything but an object clears the panel.
    void show_obstruction_properties(const Json* obstruction);
    void clear();

    // Id of the obstruction shown, empty when none.
    QString obstruction_id() const { return obstruction_id_; }

signals:
    // `radius` (inches, half the diameter shown), `notes` (the whole text) or
    // `delete` (true).
    void property_changed(const QString& id, const QString& property_name,
                          const divuzez::Json& value);

private:
    void announce(const char* property_name, const Json& value);
    void on_delete_clicked();

    QWidget* content_ = nullptr;
    QLabel* type_value_ = nullptr;
    QDoubleSpinBox* diameter_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QString obstruction_id_;
};

} // namespace divuzez
