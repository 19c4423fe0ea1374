#pragma once

#include "core/support/json_io.h"

#include <QList>
#include <QPoint>
#include <QPolygonF>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>

namespace divuzez {

// One zone of the project: a shared handle to the zone's JSON object.
//
// Copying a ZoneRecord copies the handle, not the record: the zones canvas,
// the open project's zones section and the plotter's zone list hold the same
// records, so an edit through one holder is seen by all of them. Use
// `detached_copy()` where an independent copy is wanted (report copies).
//
// The object keeps every key it was read with, in its original order; keys
// written for the first time are appended. Accessors never throw: a missing
// key, a value of the wrong type or a number that is not finite gives the
// fallback.
class ZoneRecord {
public:
    // Ceiling height in feet of a zone that states none, the same for every
    // reader (grid, layout, pictures, sound levels, panels); it matches the
    // configuration's `zone_defaults.ceiling_height`.
    static constexpr double DEFAULT_CEILING_HEIGHT_FT = 9.0;

    // A new, empty record.
    ZoneRecord();
    // A new record holding `object` (normally a JSON object; any other value
    // is kept as it is so that it is written back unchanged).
    explicit ZoneRecord(Json object);

    // A separate record with the same content.
    ZoneRecord detached_copy() const;
    // True when both handles refer to the same record.
    bool same_record(const ZoneRecord& other) const { return record_ == other.record_; }

    bool is_object() const { return record_->is_object(); }
    const Json& json() const { return *record_; }
    Json& json() { return *record_; }

    // Generic access for keys without a typed accessor.
    bool contains(std::string_view key) const;
    Json value(std::string_view key) const; // null when absent
    void set(std::string_view key, Json value);
    void erase(std::string_view key);
    // Writes every key of `object` over the record's (new keys appended).
    void merge(const Json& object);

    // Identity: an integer (zones from dimensions) or UUID text (drawn zones).
    Json id() const;
    // The id's text form, the key used by speaker and obstruction layouts;
    // empty when the record has no usable id.
    QString id_text() const;
    void set_id(Json id);
    // Makes the id text in place: a missing or empty id becomes a new random
    // UUID, any other id its text form. Returns the text.
    QString ensure_text_id();

    QString name_or(const QString& fallback) const;
    void set_name(const QString& name);
    QString room_name() const;
    QString environment_type_or(const QString& fallback) const;
    bool is_outdoor() const;
    QString ceiling_type_or(const QString& fallback) const;
    QString notes() const;

    double target_spl_or(double fallback) const;
    // The zone's `ceiling_height` in feet, or DEFAULT_CEILING_HEIGHT_FT when
    // it has no finite number there.
    double ceiling_height() const;
    double listener_height_or(double fallback) const;
    double ambient_noise_or(double fallback) const;
    double pendant_height_or(double fallback) const;
    double target_overlap_or(double fallback) const;
    double length_or(double fallback) const;
    double width_or(double fallback) const;
    int color_index_or(int fallback) const;

    // Outline in canvas pixels; entries that are not [x, y] number pairs are
    // left out.
    QPolygonF points() const;
    qsizetype point_count() const;
    bool has_outline() const { return point_count() >= 3; }
    // Writes the outline as [x, y] pairs of reals, or of integers for whole
    // pixel positions.
    void set_points(const QPolygonF& points);
    void set_points(const QList<QPoint>& points);
    // Replaces entry `index` of the stored outline; false when there is no
    // such entry.
    bool set_point(qsizetype index, const QPointF& point);
    bool set_point(qsizetype index, const QPoint& point);

    // `area` in square feet; nullopt when absent or null.
    std::optional<double> area() const;
    // Writes the area, or null for nullopt.
    void set_area(std::optional<double> square_feet);
    // Area of the outline in square feet at `scale_factor` pixels per foot,
    // not rounded; nullopt with fewer than 3 vertices or a non-positive scale.
    std::optional<double> area_at_scale(double scale_factor) const;
    // The area to show: the stored `area`, or for an entry without one the
    // outline's area at `calibrated_scale` pixels per foot when the scale is
    // calibrated (nullopt otherwise).
    std::optional<double> area_or_computed(std::optional<double> calibrated_scale) const;
    // Stores `area_at_scale(scale_factor)`; false (record unchanged) when
    // there is no area to compute.
    bool recalculate_area(double scale_factor);

    // Arrays of {type, quantity, details} and {type, quantity} objects;
    // an empty array when absent.
    Json materials() const;
    Json controllers() const;

    // Finite number under `key`, or `fallback` when absent, not a number
    // (numeric text included) or not finite; the rule of json_number::field.
    double number_or(std::string_view key, double fallback) const;
    // Text value of `key`, or `fallback` when absent or not text.
    QString text_or(std::string_view key, const QString& fallback) const;

private:
    const Json* find(std::string_view key) const;
    Json* points_array();
    Json& object();

    std::shared_ptr<Json> record_;
};

} // namespace divuzez
