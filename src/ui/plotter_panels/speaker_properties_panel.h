#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"
#include "ui/plotter_panels/record_properties_panel.h"

#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;

namespace divuzez {

// Shows the selected speaker: its power (a list of its profile's taps when
// the record has them, else a number), its hanging height when it is a
// pendant, a quick coverage estimate and a delete button. Edits are announced
// as `power` (watts) and `mounting_height` (feet).
class SpeakerPropertiesPanel : public RecordPropertiesPanel {
    Q_OBJECT

public:
    using ZoneProvider = std::function<std::optional<ZoneRecord>()>;

    explicit SpeakerPropertiesPanel(QWidget* parent = nullptr);

    // Where the estimate finds the current zone (for its ceiling height).
    void set_zone_provider(ZoneProvider provider);

    // Shows `speaker` (a speaker record) without announcing anything; null or
    // anything but an object clears the panel.
    void show_speaker_properties(const Json* speaker);

private:
    // Fills the tap list from the record; false when it has no taps.
    bool show_taps(const Json& speaker);
    double ceiling_height() const;

    QFormLayout* form_ = nullptr;
    QDoubleSpinBox* power_ = nullptr;
    QComboBox* tap_ = nullptr;
    // The record's taps as stored, in the list's order.
    Json taps_ = Json::array();
    QDoubleSpinBox* mounting_height_ = nullptr;
    QLabel* radius_value_ = nullptr;
    QLabel* area_value_ = nullptr;
    QLabel* spl_value_ = nullptr;
    ZoneProvider zone_provider_;
};

} // namespace divuzez
