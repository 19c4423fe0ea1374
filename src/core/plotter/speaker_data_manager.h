#pragma once

#include "core/support/json_io.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace divuzez {

class SpeakerProfile;

// Counts over the current zone's speakers.
struct SpeakerStatistics {
    int total_count = 0;
    std::map<QString, int> by_type; // type ("Unknown" when absent) -> count
    std::map<double, int> by_power; // power in watts (0 when absent) -> count
    double total_power = 0.0;       // watts
    double avg_dispersion = 0.0;    // degrees; 90 counted for a speaker without one
};

// Every placed speaker of the open project, grouped by zone (see
// speaker_layout.h for the record format). One zone at a time is current;
// its speakers are the working set that the speaker view shows and edits.
// The design document owns the manager and records every change for undo.
//
// Zone and speaker ids are texts; an empty text means "none" (no zone given,
// no speaker made). Records are JSON objects and keep every key they were
// loaded with.
class SpeakerDataManager : public QObject {
    Q_OBJECT

public:
    static constexpr double MIN_PENDANT_HEIGHT = 4.0; // feet

    explicit SpeakerDataManager(QObject* parent = nullptr);
    ~SpeakerDataManager() override;

    // Zone selection. Returns true when the current zone changed. An empty id
    // means no current zone.
    bool set_current_zone(const QString& zone_id);
    QString current_zone_id() const { return current_zone_id_; }

    // Mounting height (feet) stamped on new pendant speakers, at least 4.0.
    void set_zone_pendant_height(double height);
    double zone_pendant_height() const { return zone_pendant_height_; }

    // The profile new speakers are stamped from; null is ignored. The manager
    // keeps its own copy.
    void set_speaker_profile(const SpeakerProfile* profile);
    const SpeakerProfile* current_profile() const { return current_profile_.get(); }
    const Json& speaker_properties() const { return speaker_properties_; }
    QString default_speaker_type() const { return default_speaker_type_; }
    double default_dispersion_angle() const;

    // Places a speaker at world position (x, y) in `zone_id` (the current
    // zone when empty) and returns its new id, or an empty text without a zone.
    QString add_speaker(double x, double y, const QString& zone_id = QString());
    bool remove_speaker(const QString& speaker_id);
    bool update_speaker(const QString& speaker_id, const QString& property_name, const Json& value);

    // The record of a speaker of the current zone, or null. The pointer stays
    // valid until the layout next changes.
    const Json* get_speaker(const QString& speaker_id) const;

    // The current zone's records (speaker id -> record) without copying; the
    // reference stays valid until the layout next changes.
    const Json& current_speakers() const;
    // A copy of the current zone's records.
    Json get_all_speakers() const;
    // A copy of the records of any zone; empty when the zone has none.
    Json get_zone_speakers(const QString& zone_id) const;
    int get_speaker_count(const QString& zone_id = QString()) const;
    bool has_speakers(const QString& zone_id = QString()) const;

    // Removes every speaker of a zone (the current one when empty) and returns
    // how many there were; the zone stays in the layout with an empty map.
    int clear_speakers(const QString& zone_id = QString());

    // Replaces the whole layout; an empty or malformed layout empties the
    // manager and returns false. The undo history is kept.
    bool load_speaker_layout(const Json& layout);
    // A copy of the whole layout, zones without speakers included.
    Json get_layout_data() const;

    void update_all_speaker_dispersion(double angle, const QString& exclude_speaker_id = QString());

    // The whole layout for the design document's commands, which change it
    // in place and then call announce_layout_changed().
    Json& layout() { return layout_data_; }
    const Json& layout() const { return layout_data_; }
    void announce_layout_changed();

    // The current zone's speakers for reports: `zone_id`, `zone_name` (from
    // the given zone record, "Unnamed Zone" without one) and `speakers`, copies
    // of the records with `position_x` and `position_y` added where the
    // position is readable. Nothing without a current zone.
    std::optional<Json> export_speaker_data(const Json* zone = nullptr) const;
    // Nothing when the current zone has no speakers.
    std::optional<SpeakerStatistics> get_speaker_statistics() const;
    // (valid, message); the message names the first problem found.
    static std::pair<bool, QString> validate_speaker_data(const Json& record);

signals:
    // `record` is the stored record (valid until the layout next changes).
    void speaker_added(const QString& speaker_id, const divuzez::Json& record);
    void speaker_removed(const QString& speaker_id);
    void speaker_updated(const QString& speaker_id, const QString& property_name,
                         const divuzez::Json& value);
    void speakers_cleared();
    void layout_loaded(const divuzez::Json& layout);

private:
    Json* zone_map(const QString& zone_id);
    const Json* zone_map(const QString& zone_id) const;
    // The record of `speaker_id` in a zone's map, or null.
    Json* find_speaker(const Json& map, const QString& speaker_id) const;

    Json layout_data_ = Json::object();
    QString current_zone_id_;
    std::unique_ptr<SpeakerProfile> current_profile_;
    Json speaker_properties_ = Json::object();
    QString default_speaker_type_;
    Json default_dispersion_angle_ = 90; // kept as JSON: an integer angle stays an integer
    double zone_pendant_height_ = 9.0;
    mutable std::size_t last_found_ = 0; // where find_speaker last found a record
};

} // namespace divuzez
