#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QList>
#include <QString>
#include <optional>

namespace divuzez {

class JsonWriter;

// The project's `zones_data` section: scale factor, floor-plan path and the
// zone records in drawing order.
//
// The zone list holds shared records (see ZoneRecord); copying a ZonesData
// copies the list, not the records. `to_json()` writes the records as they are
// now, so whoever saves the section saves the live zones. Keys the program
// does not know and the section's key order survive a read and a write.
class ZonesData {
public:
    // Key order of a newly written section. The copy made for the plotter
    // page when the user switches tabs writes the zones first.
    enum class KeyOrder { ScaleFirst, ZonesFirst };

    static constexpr double DEFAULT_SCALE_FACTOR = 12.0;

    // An empty section: scale 12.0, no floor plan, no zones.
    ZonesData();
    ZonesData(double scale_factor, std::optional<QString> background_path, QList<ZoneRecord> zones,
              KeyOrder order = KeyOrder::ScaleFirst);

    // Reads a section. Anything but an object gives nullopt. A `zones` value
    // that is not an array gives an empty zone list (and is written back as it
    // was as long as no zone is added).
    static std::optional<ZonesData> from_json(const Json& section);
    Json to_json() const;
    // Writes what to_json() gives, reading the live records in place.
    void write(JsonWriter& writer) const;

    // The stored `scale_factor` when it is a number, otherwise `fallback`.
    double scale_factor_or(double fallback = DEFAULT_SCALE_FACTOR) const;
    void set_scale_factor(double scale_factor);

    // The floor-plan path; nullopt when absent, null or not text.
    std::optional<QString> background_path() const;
    void set_background_path(const std::optional<QString>& path);

    const QList<ZoneRecord>& zones() const { return zones_; }
    QList<ZoneRecord>& zones() { return zones_; }
    void set_zones(QList<ZoneRecord> zones) { zones_ = std::move(zones); }

    // The record whose id has the text form `id_text`, or nullopt.
    std::optional<ZoneRecord> find_zone(const QString& id_text) const;

    // A copy whose records are separate from the live ones.
    ZonesData detached_copy() const;

    // Generic access to other keys of the section.
    Json value(std::string_view key) const;
    void set(std::string_view key, Json value);

private:
    // Whether the zone list is written under `zones` (see to_json()).
    bool writes_records() const;
    // Every key of the section in order; the `zones` entry only marks its
    // place (or keeps a non-array value that was read).
    Json fields_;
    QList<ZoneRecord> zones_;
};

} // namespace divuzez
