#pragma once

#include "core/support/json_io.h"

#include <QObject>
#include <QString>
#include <optional>
#include <utility>

class QPainter;

namespace divuzez {

class ScaleManager;
class SpeakerDataManager;

// Ceiling obstructions of the open project, per zone, one zone at a time
// being current. An obstruction record is a JSON object with `id`,
// `position` [x, y] (world units), `type`, `radius` (inches) and `notes`;
// records keep any other keys they were loaded with.
//
// Radii and distances given in inches are converted to world units with the
// scale manager's factor at the moment of use, so a recalibration takes
// effect at once.
class ObstructionDataManager : public QObject {
    Q_OBJECT

public:
    explicit ObstructionDataManager(const ScaleManager* scale_manager, QObject* parent = nullptr);

    // The speakers that the distance check of `check_speaker_placement`
    // compares against: the current zone's speakers of this manager.
    void set_speaker_data_manager(const SpeakerDataManager* speakers) { speakers_ = speakers; }

    // Returns true when the zone changed; an empty id means no zone.
    bool set_current_zone(const QString& zone_id);
    QString current_zone_id() const { return current_zone_id_; }

    // Places an obstruction in the current zone and returns its id; empty
    // without a zone or for a type outside the table. The radius is the
    // override when it is positive, else the type's default.
    QString add_obstruction(double x, double y, const QString& obstruction_type,
                            std::optional<double> radius_override = std::nullopt);
    bool remove_obstruction(const QString& obstruction_id);
    // Selects an obstruction of the current zone; an empty id deselects.
    bool select_obstruction(const QString& obstruction_id);
    QString selected_obstruction_id() const { return selected_id_; }
    // The selected record, or null; valid until the layout next changes.
    const Json* get_selected_obstruction() const;
    bool update_obstruction(const QString& obstruction_id, const QString& key, const Json& value);

    // The current zone's records (obstruction id -> record).
    const Json& obstructions() const;
    // A copy of a zone's records; empty when it has none.
    Json get_obstructions_for_zone(const QString& zone_id) const;
    // The whole layout, zones visited without obstructions included.
    const Json& zone_obstructions() const { return zone_obstructions_; }

    // The whole layout for the design document's commands, which change it
    // in place and then call announce_layout_changed().
    Json& layout() { return zone_obstructions_; }
    void announce_layout_changed();

    // Replaces the whole layout; an empty or malformed layout empties the
    // manager and returns false. The current zone stays; the selection is cleared.
    bool load_obstructions(const Json& layout);

    // Paints the current zone's obstructions (only the selected one when
    // `selected_only`) on a painter set up in world coordinates.
    void draw_obstructions(QPainter& painter, bool selected_only = false) const;

    // True when a circle of `radius_inches` at (x, y) overlaps an obstruction
    // of the current zone.
    bool check_collision(double x, double y, double radius_inches = 0.0) const;
    // (allowed, reason) for a speaker of `speaker_radius` inches at (x, y):
    // "Collision with obstruction", or "Too close to another speaker" when a
    // minimum distance (inches) is given and another speaker of the current
    // zone is nearer (the speaker at the point itself is ignored).
    std::pair<bool, QString>
    check_speaker_placement(double x, double y, double speaker_radius = 1.0,
                            std::optional<double> min_speaker_distance = std::nullopt) const;
    // The obstruction of the current zone nearest to (x, y), within
    // `max_distance` world units when given; empty when there is none.
    QString get_nearest_obstruction(double x, double y,
                                    std::optional<double> max_distance = std::nullopt) const;

signals:
    // The layout was changed by a command (an undo, a deleted zone).
    void layout_changed();

private:
    // The current zone's records; `create` makes an empty entry for a zone
    // that has none yet.
    Json* current_map(bool create = false);
    double inches_to_world(double inches) const;

    const ScaleManager* scale_manager_;
    const SpeakerDataManager* speakers_ = nullptr;
    Json zone_obstructions_ = Json::object();
    QString current_zone_id_;
    QString selected_id_;
};

} // namespace divuzez
