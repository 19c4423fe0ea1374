#pragma once

#include "core/support/json_io.h"
#include "ui/plotter_panels/record_properties_panel.h"

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace divuzez {

// Shows the selected obstruction: its type, diameter and notes and a delete
// button. Edits are announced as `radius` (inches, half the diameter shown)
// and `notes` (the whole text).
class ObstructionPropertiesPanel : public RecordPropertiesPanel {
    Q_OBJECT

public:
    // Radius (inches) assumed for a record without one.
    static constexpr double DEFAULT_RADIUS_IN = 12.0;

    explicit ObstructionPropertiesPanel(QWidget* parent = nullptr);

    // Shows `obstruction` (an obstruction record) without announcing
    // anything; null or anything but an object clears the panel.
    void show_obstruction_properties(const Json* obstruction);

private:
    QLabel* type_value_ = nullptr;
    QDoubleSpinBox* diameter_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

} // namespace divuzez
