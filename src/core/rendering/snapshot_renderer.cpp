/*
 * Paints a zone's scene into an in-memory image and turns such images into PNG data URLs. A
 * capture fills the image white, takes the world-to-picture transform from zone_fit, draws the
 * scene under it, then drops it to lay out legend and title in picture pixels. Thumbnails run the
 * same capture per zone, with records cut out of the two layouts. Standard exceptions during a
 * capture are logged and become a null picture, so callers test isNull() instead of catching. The
 * scale manager is held by reference and must outlive the renderer.
 */
#include "core/rendering/snapshot_renderer.h"

#include "core/floorplan/floor_plan.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/rendering/speaker_renderer.h"
#include "core/rendering/viewport_manager.h"
#include "core/rendering/zone_renderer.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace divuzez {

namespace {

const Logger& logger() {
    static const Logger log = get_logger("snapshot_renderer");
    return log;
}

const QColor TITLE_BACKGROUND{52, 62, 80};
// The title's type at full size and at its smallest, and the room it keeps
// from the band's ends, in pixels.
constexpr double TITLE_POINTS = 16.0;
constexpr double MIN_TITLE_POINTS = 8.0;
constexpr int TITLE_MARGIN = 6;

QFont arial(int point_size, bool bold) {
    QFont font(QStringLiteral("Arial"), point_size);
    font.setBold(bold);
    return font;
}

// A layout that is not an object, an unknown zone and an entry that is not an object all give an
// empty object, so the zone is still drawn, just without those records.
Json zone_entry(const Json& layout, const QString& zone_id) {
    if (!layout.is_object())
        return Json::object();
    const auto found = layout.find(zone_id.toStdString());
    return found != layout.end() && found->is_object() ? *found : Json::object();
}

} // namespace

SnapshotRenderer::SnapshotRenderer(const ScaleManager& scale_manager)
    : scale_manager_(scale_manager) {}

QImage SnapshotRenderer::capture_zone_snapshot(const ZoneSnapshotScene& scene, int width,
                                               int height, bool include_legend) const {
    try {
        if (width <= 0 || height <= 0)
            return {};
        // A new QImage holds uninitialised pixels, so the fill must come before any drawing;
        // premultiplied ARGB is a format Qt's raster painter handles quickly.
        QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        // Without a fit the picture goes back before a painter exists, so it has neither title nor
        // legend.
        const std::optional<QTransform> fit = zone_fit(scene.zone, width, height, include_legend);
        if (!fit)
            return picture;

        QPainter painter(&picture);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        // The zone's transform must end with this save/restore pair: legend and title are placed
        // in picture pixels and would otherwise be moved and scaled along with the zone.
        painter.save();
        painter.setTransform(*fit, true);
        draw_scene(painter, scene);
        painter.restore();
        if (include_legend)
            draw_legend(painter, width, height);
        // Drawn last so that the band covers whatever part of the floor plan or scene reaches into
        // the top rows.
        draw_title(painter, scene, width);
        return picture;
    } catch (const std::exception& error) {
        LOG_ERROR(logger(), "Error capturing zone snapshot: {}", error.what());
        return {};
    }
}

std::optional<QTransform> SnapshotRenderer::zone_fit(const ZoneRecord& zone, int width, int height,
                                                     bool include_legend) {
    const auto bounds = ViewportManager::calculate_zone_bounds(zone);
    const auto center = ViewportManager::calculate_zone_center(zone);
    if (width <= 0 || height <= 0 || !bounds || !center || bounds->max_x - bounds->min_x <= 0.0 ||
        bounds->max_y - bounds->min_y <= 0.0)
        return std::nullopt;
    // For 1200 x 900 with a legend the room is 1100 x 680. A zone of 200 x 100 allows factors 5.5
    // and 6.8; the smaller one keeps both sides inside, and 90 % of it gives a scale of 4.95.
    const int legend = include_legend ? LEGEND_HEIGHT : 0;
    const double room_width = width - 2.0 * MARGIN;
    const double room_height = height - 2.0 * MARGIN - legend;
    const double scale = 0.9 * std::min(room_width / (bounds->max_x - bounds->min_x),
                                        room_height / (bounds->max_y - bounds->min_y));
    // The zone is centred in the part above the legend, here at (600, 390).
    const QPointF target(width / 2.0, (height - legend) / 2.0);
    QTransform fit;
    // QTransform applies the later call to a point first, so a point is scaled and then shifted,
    // which puts the zone's centre exactly on the target. A zone centre of (100, 50) at 4.95 gives
    // a shift of (105, 142.5).
    fit.translate((target - *center * scale).x(), (target - *center * scale).y());
    fit.scale(scale, scale);
    return fit;
}

// The order is the stacking: floor plan at the bottom, then the zone, the speakers with their
// coverage, and the obstructions on top. The empty selection keeps every speaker in its normal
// colour and without an info box.
void SnapshotRenderer::draw_scene(QPainter& painter, const ZoneSnapshotScene& scene) const {
    if (scene.floor_plan != nullptr)
        scene.floor_plan->paint(painter);
    ZoneRenderer().draw_zone_for_snapshot(painter, scene.zone);
    SpeakerRenderer(scale_manager_)
        .draw_speakers(painter, scene.speakers, scene.zone, QSet<QString>(), true);
    // The obstruction manager draws a zone's map; a private one keeps the
    // plotter's own state out of it.
    ObstructionDataManager obstructions(&scale_manager_);
    // Only a key shared by the two calls below, which must agree on it; the zone's own id plays no
    // part.
    const QString zone_id = QStringLiteral("snapshot");
    obstructions.load_obstructions(Json{{zone_id.toStdString(), scene.obstructions}});
    obstructions.set_current_zone(zone_id);
    obstructions.draw_obstructions(painter);
}

void SnapshotRenderer::draw_legend(QPainter& painter, int width, int height) {
    // At height 900 the box starts at row 790 and is 100 high, which stays within the
    // LEGEND_HEIGHT rows zone_fit keeps free. Changing one means checking the other.
    const QRect box(10, height - 110, width - 20, 100);
    painter.setPen(QPen(QColor(200, 200, 200), 2));
    painter.setBrush(QColor(248, 248, 248, 220));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.setFont(arial(12, true));
    painter.drawText(QPoint(box.left() + 10, box.top() + 20), QStringLiteral("Legend"));

    const struct {
        QString symbol;
        QColor color;
        QString label;
    } speaker_types[] = {
        {QStringLiteral("\u25CF"), QColor(0, 120, 215), QStringLiteral("In-Ceiling")},
        {QStringLiteral("\u25B2"), QColor(0, 180, 120), QStringLiteral("Pendant")}};
    int x = box.left() + 20;
    int y = box.top() + 40;
    for (const auto& type : speaker_types) {
        painter.setPen(type.color);
        painter.setFont(arial(16, true));
        painter.drawText(QPoint(x, y), type.symbol);
        painter.setPen(Qt::black);
        painter.setFont(arial(10, false));
        painter.drawText(QPoint(x + 20, y), type.label);
        x += 140;
    }

    const struct {
        QColor color;
        QString label;
    } obstruction_kinds[] = {{QColor(150, 150, 150), QStringLiteral("Column")},
                             {QColor(255, 255, 0), QStringLiteral("Light")},
                             {QColor(100, 100, 255), QStringLiteral("HVAC")},
                             {QColor(255, 0, 0), QStringLiteral("Other")}};
    x = box.left() + 20;
    y += 25;
    // The labels of this row rely on the 10-point regular font left set by the loop above.
    for (const auto& kind : obstruction_kinds) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kind.color);
        painter.drawEllipse(QRect(x, y - 8, 12, 12));
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x + 20, y), kind.label);
        x += 120;
    }
}

void SnapshotRenderer::draw_title(QPainter& painter, const ZoneSnapshotScene& scene, int width) {
    const QRect band(0, 0, width, TITLE_HEIGHT);
    painter.fillRect(band, TITLE_BACKGROUND);
    painter.setPen(Qt::white);
    // A value that is not an object counts as 0, since an array's size would not be a number of
    // records.
    const auto count = [](const Json& map) { return map.is_object() ? map.size() : 0; };
    const QString title =
        QStringLiteral("%1 - %2 Speakers, %3 Obstructions")
            .arg(format::isolated(scene.zone.name_or(QStringLiteral("Unnamed Zone"))))
            .arg(count(scene.speakers))
            .arg(count(scene.obstructions));
    // A thumbnail is far narrower than the title at its full size: the type
    // shrinks to the band's width, down to a size still legible there, and
    // what is still too long ends in an ellipsis rather than off the edges.
    const QRect room = band.adjusted(TITLE_MARGIN, 0, -TITLE_MARGIN, 0);
    QFont font = arial(static_cast<int>(TITLE_POINTS), true);
    const int full = QFontMetrics(font, painter.device()).horizontalAdvance(title);
    // In a 300-pixel thumbnail the room is 288: a title 400 wide at 16 points shrinks to 11.52
    // points, while one 700 wide would need 6.58, stays at 8 and is elided.
    if (full > room.width())
        font.setPointSizeF(std::max(MIN_TITLE_POINTS, TITLE_POINTS * room.width() / full));
    painter.setFont(font);
    painter.drawText(
        room, Qt::AlignCenter,
        QFontMetrics(font, painter.device()).elidedText(title, Qt::ElideRight, room.width()));
}

std::map<QString, QImage> SnapshotRenderer::capture_all_zones_thumbnails(
    const QList<ZoneRecord>& zones, const Json& speaker_layout, const Json& obstruction_layout,
    const FloorPlan* floor_plan, int thumbnail_size) const {
    std::map<QString, QImage> thumbnails;
    try {
        for (const ZoneRecord& zone : zones) {
            const QString id = zone.id_text();
            if (id.isEmpty())
                continue;
            const ZoneSnapshotScene scene{zone, zone_entry(speaker_layout, id),
                                          zone_entry(obstruction_layout, id), floor_plan};
            QImage picture = capture_zone_snapshot(scene, thumbnail_size, thumbnail_size, false);
            // Null pictures are left out, so a missing key means a failed capture or a zone
            // without an id. For a repeated id emplace keeps the first picture.
            if (!picture.isNull())
                thumbnails.emplace(id, std::move(picture));
        }
    } catch (const std::exception& error) {
        // Thumbnails taken before the exception are still returned.
        LOG_ERROR(logger(), "Error capturing thumbnails: {}", error.what());
    }
    return thumbnails;
}

QString SnapshotRenderer::png_data_url(const QImage& picture) {
    if (picture.isNull())
        return {};
    // The buffer writes into this array, so the array is declared first and outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 80 is zlib's fastest level: deflating dominates a visual
    // report's time, and the fastest level costs about a third more bytes
    // for less than half the time. (Quality 100 would store the pixels
    // uncompressed, several megabytes per picture.)
    if (!picture.save(&buffer, "PNG", 80)) {
        LOG_ERROR(logger(), "Error converting pixmap to base64: {}", "PNG encoding failed");
        return {};
    }
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace divuzez
