#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QTransform>
#include <map>
#include <optional>

class QPainter;

namespace divuzez {

class FloorPlan;
class ScaleManager;

// What one zone picture shows: the zone, its speakers and obstructions (maps
// of id -> record, as the layouts store them) and the floor plan, if any.
struct ZoneSnapshotScene {
    ZoneRecord zone;
    Json speakers = Json::object();
    Json obstructions = Json::object();
    const FloorPlan* floor_plan = nullptr;
};

// Off-screen pictures of zones for the visual report: one large snapshot with
// a title bar and a legend, square thumbnails of every zone, and the PNG data
// URL an HTML page embeds. Pictures are drawn from the scene they are given,
// so the speaker view and the command line produce the same pictures and
// taking them changes nothing in the plotter.
class SnapshotRenderer {
public:
    static constexpr int DEFAULT_WIDTH = 1200;
    static constexpr int DEFAULT_HEIGHT = 900;
    static constexpr int DEFAULT_THUMBNAIL_SIZE = 300;
    static constexpr int LEGEND_HEIGHT = 120;
    static constexpr int MARGIN = 50;
    static constexpr int TITLE_HEIGHT = 40;

    explicit SnapshotRenderer(const ScaleManager& scale_manager);

    // A white picture with the zone fitted into it (90 % of the room the
    // margins and the legend leave), its title bar and, when asked, the
    // legend; a plain white picture for a zone without extent; a null
    // picture when drawing fails.
    QImage capture_zone_snapshot(const ZoneSnapshotScene& scene, int width = DEFAULT_WIDTH,
                                 int height = DEFAULT_HEIGHT, bool include_legend = true) const;
    // How that picture maps the zone's world coordinates (floor-plan
    // pixels) to its own, so that more can be drawn over it; nothing for a
    // zone without extent or a picture without room.
    static std::optional<QTransform> zone_fit(const ZoneRecord& zone, int width, int height,
                                              bool include_legend);

    // Square pictures without legend of every zone with an id, keyed by the
    // id as text; speakers and obstructions come from the two layouts.
    std::map<QString, QImage>
    capture_all_zones_thumbnails(const QList<ZoneRecord>& zones, const Json& speaker_layout,
                                 const Json& obstruction_layout, const FloorPlan* floor_plan,
                                 int thumbnail_size = DEFAULT_THUMBNAIL_SIZE) const;

    // "data:image/png;base64,..." or empty text for a null picture.
    static QString png_data_url(const QImage& picture);

private:
    void draw_scene(QPainter& painter, const ZoneSnapshotScene& scene) const;
    static void draw_legend(QPainter& painter, int width, int height);
    static void draw_title(QPainter& painter, const ZoneSnapshotScene& scene, int width);

    const ScaleManager& scale_manager_;
};

} // namespace divuzez
