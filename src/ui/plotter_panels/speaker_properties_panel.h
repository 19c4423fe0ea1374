#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;

namespace divuzez {

// Shows the selected speaker: its power (a list of its profile's taps when
// the record has them, else a number), its hanging height when it is a
// pendant, a quick coverage estimate and a delete button. It changes no data
// itself: every edit is announced with property_changed and the page applies it.
class SpeakerPropertiesPanel : public QWidget {
    Q_OBJECT

public:
    using ZoneProvider = std::function<std::optional<ZoneRecord>()>;

    explicit SpeakerPropertiesPanel(QWidget* parent = nullptr);

    // Where the estimate finds the current zone (for its ceiling height).
    void set_zone_provider(ZoneProvider provider);

    // Shows `speaker` (a speaker record) without announcing anything; null or
    // anything but an object clears the panel.
    void show_speaker_properties(const Json* speaker);
    void clear();

    // Id of the speaker shown, empty when none.
    QString speaker_id() const { return speaker_id_; }

signals:
    // `power` (watts), `mounting_height` (feet) or `delete` (true).
    void property_changed(const QString& id, const QString& property_name,
                          const divuzez::Json& value);

private:
    void announce(const char* property_name, const Json& value);
    // Fills the tap list from the record; false when it has no taps.
    bool show_taps(const Json& speaker);
    void on_delete_clicked();
    double ceiling_height() const;

    QWidget* content_ = nullptr;
    QFormLayout* form_ = nullptr;
    QDoubleSpinBox* power_ = nullptr;
    QComboBox* tap_ = nullptr;
    // The record's taps as stored, in the list's order.
    Json taps_ = Json::array();
    QDoubleSpinBox* mounting_height_ = nullptr;
    QLabel* radius_value_ = nullptr;
    QLabel* area_value_ = nullptr;
    QLabel* spl_value_ = nullptr;
    QLabel* placeholder_ = nullptr;
    ZoneProvider zone_provider_;
    QString speaker_id_;
};

} // namespace divuzez
