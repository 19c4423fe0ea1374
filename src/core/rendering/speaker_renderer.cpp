/*
 * Paints speakers onto a painter the caller has already set to world coordinates. draw_speakers
 * makes two passes, all discs and then all symbols, so that no disc tints a neighbour's symbol.
 * Exceptions are caught per speaker and pass, so a bad record does not stop the others. A disc's
 * size goes from record and zone through coverage_radius_ft, in feet, to coverage_radius_world, in
 * world units. Discs and symbols share one sprite cache, so the kind and colour passed to it must
 * tell different drawings apart.
 */
#include "core/rendering/speaker_renderer.h"

#include "core/plotter/json_fields.h"
#include "core/plotter/speaker_layout.h"
#include "core/rendering/paint_coordinates.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"

#include <QPolygon>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>

namespace divuzez {

namespace {

constexpr double DEFAULT_DIAMETER_IN = 6.0;
constexpr double MAX_SYMBOL_DIAMETER = 100000.0;
constexpr double DEFAULT_DISPERSION_DEG = 90.0;
constexpr double DEFAULT_PENDANT_HEIGHT_FT = 8.0;
constexpr double MIN_COVERAGE_WORLD = 5.0;
constexpr double MAX_COVERAGE_WORLD = 500.0;

Logger logger() {
    static Logger log = get_logger("speaker_renderer");
    return log;
}

// A record without a type counts as in-ceiling, as in type_color.
bool is_pendant(const Json& speaker) {
    return json_fields::text_or(speaker, "type", speaker_layout::TYPE_IN_CEILING) ==
           speaker_layout::TYPE_PENDANT;
}

QString speaker_id(const std::string& key, const Json& speaker) {
    if (speaker.is_object()) {
        const auto it = speaker.find("id");
        if (it != speaker.end() && !it->is_null())
            return format::value_text(*it);
    }
    return QString::fromStdString(key);
}

QColor type_color(const Json& speaker) {
    const QString type = json_fields::text_or(speaker, "type", speaker_layout::TYPE_IN_CEILING);
    if (type == speaker_layout::TYPE_IN_CEILING)
        return SpeakerRenderer::IN_CEILING_COLOR;
    if (type == speaker_layout::TYPE_PENDANT)
        return SpeakerRenderer::PENDANT_COLOR;
    return SpeakerRenderer::OTHER_COLOR;
}

// "{value}" of a stored number or text; "N/A" when absent or not finite.
QString info_value(const Json& speaker, std::string_view key) {
    const auto it = speaker.find(key);
    if (it == speaker.end() || it->is_null())
        return QStringLiteral("N/A");
    // Only floating-point values can be infinite or NaN, so integers skip this test.
    if (it->is_number_float() && !std::isfinite(it->get<double>()))
        return QStringLiteral("N/A");
    return format::value_text(*it);
}

} // namespace

SpeakerRenderer::SpeakerRenderer(const ScaleManager& scale_manager)
    : scale_manager_(scale_manager) {}

void SpeakerRenderer::draw_speakers(QPainter& painter, const Json& speakers, const ZoneRecord& zone,
                                    const QSet<QString>& selected_speaker_ids,
                                    bool show_coverage) const {
    if (!speakers.is_object() || speakers.empty())
        return;
    // Pens and brushes set while drawing must not reach the caller's later painting.
    painter.save();
    if (show_coverage) {
        for (const auto& [key, speaker] : speakers.items()) {
            try {
                draw_coverage(painter, speaker, zone);
            } catch (const std::exception& error) {
                LOG_ERROR(logger(), "Error drawing coverage pattern of speaker {}: {}", key,
                          error.what());
            }
        }
    }
    for (const auto& [key, speaker] : speakers.items()) {
        try {
            draw_symbol(painter, speaker, selected_speaker_ids.contains(speaker_id(key, speaker)));
        } catch (const std::exception& error) {
            LOG_ERROR(logger(), "Error drawing speaker {}: {}", key, error.what());
        }
    }
    painter.restore();
}

void SpeakerRenderer::draw_speakers(QPainter& painter, const Json& speakers, const ZoneRecord& zone,
                                    const QString& selected_speaker_id, bool show_coverage) const {
    QSet<QString> selection;
    // Empty text means no selection; inserted, it would select a speaker whose id is itself empty.
    if (!selected_speaker_id.isEmpty())
        selection.insert(selected_speaker_id);
    draw_speakers(painter, speakers, zone, selection, show_coverage);
}

double SpeakerRenderer::get_speaker_click_radius(const Json& /*speaker*/,
                                                 double scale_factor) const {
    // Written as a negated comparison so that NaN is caught too. At scale 2 the result is 8 world
    // units, which cover 16 pixels on screen.
    if (!(scale_factor > 0.0) || !std::isfinite(scale_factor))
        return ICON_SIZE;
    return ICON_SIZE / scale_factor;
}

double SpeakerRenderer::symbol_diameter(const Json& speaker) const {
    const double inches = json_fields::number_or(speaker, "diameter", DEFAULT_DIAMETER_IN);
    const double pixels = scale_manager_.inches_to_pixels(inches);
    // Has to precede the clamp, which lets NaN through. The upper limit also keeps the
    // whole-number arithmetic in draw_symbol far from overflow.
    if (!std::isfinite(pixels))
        return ICON_SIZE;
    return std::clamp(pixels, ICON_SIZE / 2.0, MAX_SYMBOL_DIAMETER);
}

double SpeakerRenderer::coverage_radius_ft(const Json& speaker, const ZoneRecord& zone) {
    double dispersion = json_fields::number_or(speaker, "dispersion_angle", DEFAULT_DISPERSION_DEG);
    if (dispersion <= 0.0 || dispersion > 360.0)
        dispersion = DEFAULT_DISPERSION_DEG;
    double height = is_pendant(speaker)
                        ? json_fields::number_or(speaker, "mounting_height",
                                                 zone.pendant_height_or(DEFAULT_PENDANT_HEIGHT_FT))
                        : json_fields::number_or(speaker, "ceiling_height", zone.ceiling_height());
    // Tested after the fallbacks, so an unusable height taken from the zone is replaced as well.
    if (height <= 0.0)
        height = 8.0;
    else if (height > 100.0)
        height = 20.0;
    const double listener = json_fields::number_or(speaker, "listener_height", 4.0);
    const double coverage_height = height - listener;
    // Returned ahead of the 1 ft minimum below, because 0 is what tells the callers to draw no
    // disc.
    if (coverage_height <= 0.0)
        return 0.0;
    // An in-ceiling speaker at 10 ft with ears at 4 ft and 90 degrees has a half angle of 45
    // degrees and covers 6 * tan(45) = 6 ft. The cap at a right angle serves dispersions above
    // 180, whose tangent would turn negative.
    const double half_angle =
        std::min(dispersion / 2.0 * (std::numbers::pi / 180.0), std::numbers::pi / 2.0);
    // The tangent grows without bound towards 90 degrees, so from 1.5 rad, a dispersion of about
    // 172 degrees, a fixed factor takes over.
    const double radius =
        half_angle >= 1.5 ? coverage_height * 10.0 : coverage_height * std::tan(half_angle);
    if (!std::isfinite(radius))
        return 10.0;
    return std::clamp(radius, 1.0, 50.0);
}

double SpeakerRenderer::coverage_radius_world(const Json& speaker, const ZoneRecord& zone) const {
    const double radius_ft = coverage_radius_ft(speaker, zone);
    if (!(radius_ft > 0.0))
        return 0.0;
    const double radius = scale_manager_.feet_to_pixels(radius_ft);
    // NaN would pass through the clamp, whereas an infinite radius is simply cut to the maximum.
    if (std::isnan(radius))
        return 0.0;
    return std::clamp(radius, MIN_COVERAGE_WORLD, MAX_COVERAGE_WORLD);
}

void SpeakerRenderer::draw_coverage(QPainter& painter, const Json& speaker,
                                    const ZoneRecord& zone) const {
    const std::optional<QPointF> position = json_fields::position(speaker);
    // Every speaker of the plan has its disc; only a position the painter's
    // whole-number coordinates cannot hold (a damaged file) has none, rather
    // than a disc drawn at the wrong place.
    if (!position || !(std::abs(position->x()) <= PAINT_COORDINATE_LIMIT) ||
        !(std::abs(position->y()) <= PAINT_COORDINATE_LIMIT))
        return;
    const double radius = coverage_radius_world(speaker, zone);
    if (radius <= 0.0)
        return;
    // A type that is neither of the two gets an in-ceiling disc, although type_color gives its
    // symbol OTHER_COLOR.
    const QColor base = is_pendant(speaker) ? PENDANT_COLOR : IN_CEILING_COLOR;
    const QPoint center(truncate_coordinate(position->x()), truncate_coordinate(position->y()));
    const int whole_radius = truncate_coordinate(radius);
    const auto paint = [&](QPainter& target, QPointF at) {
        QRadialGradient gradient(at, whole_radius);
        QColor inner = base;
        inner.setAlpha(120);
        QColor middle = base;
        middle.setAlpha(40);
        QColor outer = base;
        outer.setAlpha(0);
        gradient.setColorAt(0.0, inner);
        gradient.setColorAt(0.8, middle);
        gradient.setColorAt(1.0, outer);
        target.setPen(Qt::NoPen);
        target.setBrush(gradient);
        target.drawEllipse(at, whole_radius, whole_radius);
        // Without clearing the brush, the ellipse for the rim would lay the gradient down a second
        // time.
        target.setBrush(Qt::NoBrush);
        target.setPen(QPen(QColor(80, 80, 80, 180), 1, Qt::DotLine));
        target.drawEllipse(at, whole_radius, whole_radius);
    };
    // On a plainly scaled painter (the views, the exports) the disc is copied
    // from a sprite; anything else (rotation, shear) paints it in place.
    if (!SpriteCache::can_copy_to(painter)) {
        paint(painter, center);
        return;
    }
    // Sprites are painted around the origin. The extra unit makes room for the rim, whose pen lies
    // half outside the radius.
    sprites_.draw(painter, center, base.rgba(), COVERAGE_SPRITE, whole_radius + 1.0,
                  [&](QPainter& target) { paint(target, QPointF(0, 0)); });
}

void SpeakerRenderer::draw_symbol(QPainter& painter, const Json& speaker, bool selected) const {
    const std::optional<QPointF> position = json_fields::position(speaker);
    if (!position)
        return;
    const QColor color = selected ? SELECTED_COLOR : type_color(speaker);
    // Unlike a disc, a symbol beyond the coordinate limit is still drawn, held at the limit.
    const int x = truncate_coordinate(position->x());
    const int y = truncate_coordinate(position->y());
    const int diameter = truncate_coordinate(symbol_diameter(speaker));
    const bool pendant = is_pendant(speaker);
    const int pen_width = selected ? 3 : 2;
    // The symbol relative to its centre, so it can be drawn in place or once
    // into a sprite.
    const auto paint = [&](QPainter& target, int cx, int cy) {
        QColor fill = color;
        fill.setAlpha(180);
        target.setPen(QPen(color, pen_width));
        target.setBrush(fill);
        const int half = diameter / 2;
        if (pendant) {
            // With diameter 16, half is 8 and h is 4: the stem runs from 16 to 4 above the centre,
            // where the triangle's 16-wide base lies, and the tip points 8 below.
            const int h = half / 2;
            target.drawLine(cx, cy - diameter, cx, cy - h);
            target.drawPolygon(QPolygon(
                {QPoint(cx, cy + half), QPoint(cx - half, cy - h), QPoint(cx + half, cy - h)}));
        } else {
            target.drawEllipse(cx - half, cy - half, diameter, diameter);
            target.drawLine(cx, cy - half, cx, cy + half);
            target.drawLine(cx - half, cy, cx + half, cy);
        }
    };
    if (SpriteCache::can_copy_to(painter)) {
        // Circles use 1 and 2, pendants 2 and 3, the higher when selected. A selected circle and a
        // plain pendant share 2 and are told apart by the colour passed along. Four times the
        // diameter leaves room for these: diameter 16 gives 65 to 67. Diameters start at 8, so no
        // symbol takes the coverage kind 0.
        const int kind = (pendant ? PENDANT_SPRITE : CIRCLE_SPRITE) + (selected ? 1 : 0);
        // The extent is a full diameter rather than half, because a pendant's stem reaches that
        // far above the centre; the pen width is added for the line's thickness.
        sprites_.draw(painter, QPointF(x, y), color.rgba(), kind + 4 * diameter,
                      diameter + pen_width, [&](QPainter& target) { paint(target, 0, 0); });
    } else {
        paint(painter, x, y);
    }

    // Painted directly, outside the sprite, since the text differs between speakers that share a
    // symbol. The box hangs from the symbol's lower edge.
    if (selected) {
        const QRectF box(x - 40.0, y + diameter / 2.0, 80.0, 20.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        // The two-argument arg() fills both places in one pass, so a stored text containing a
        // place marker is not itself expanded.
        painter.drawText(
            box, Qt::AlignCenter,
            QStringLiteral("%1W, %2dB")
                .arg(info_value(speaker, "power"), info_value(speaker, "sensitivity")));
    }
}

} // namespace divuzez
