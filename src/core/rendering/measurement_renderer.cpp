/*
 * Finds each speaker's nearest neighbour, then either summarises the distances or draws them as
 * dimension lines. Both uses start from the same list of pairs, which is worked out afresh on each
 * call. For drawing, the pairs are first turned into batched lines, arrows, boxes and texts, and
 * only then painted, layer by layer. Distances are measured in world units and converted to feet
 * once, when a pair is made.
 */
#include "core/rendering/measurement_renderer.h"

#include "core/plotter/json_fields.h"
#include "core/rendering/neighbour_grid.h"
#include "core/support/formatting.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace divuzez {

namespace {

struct PlacedSpeaker {
    QString id;
    QPointF position;
};

// Anything but a JSON object gives an empty list, and records without a usable position are left
// out, so indices into the result do not match positions in the map.
std::vector<PlacedSpeaker> placed_speakers(const Json& speakers) {
    std::vector<PlacedSpeaker> placed;
    if (!speakers.is_object())
        return placed;
    for (const auto& [key, record] : speakers.items()) {
        const std::optional<QPointF> position = json_fields::position(record);
        if (!position)
            continue;
        const auto id = record.find("id");
        placed.push_back({id != record.end() && !id->is_null() ? format::value_text(*id)
                                                               : QString::fromStdString(key),
                          *position});
    }
    return placed;
}

} // namespace

MeasurementRenderer::MeasurementRenderer(const ScaleManager& scale_manager)
    : scale_manager_(scale_manager) {}

std::vector<SpeakerPair> MeasurementRenderer::nearest_neighbour_pairs(const Json& speakers) const {
    const std::vector<PlacedSpeaker> placed = placed_speakers(speakers);
    std::vector<QPointF> points;
    points.reserve(placed.size());
    for (const PlacedSpeaker& speaker : placed)
        points.push_back(speaker.position);
    // The grid refers to the points instead of copying them, so the vector must stay alive and
    // unchanged while the grid is queried.
    const NeighbourGrid grid(points);

    std::vector<SpeakerPair> pairs;
    std::set<std::pair<QString, QString>> handled;
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const PlacedSpeaker& speaker = placed[index];
        const auto [nearest, best] =
            grid.nearest(index, [&](std::size_t other) { return placed[other].id != speaker.id; });
        if (!nearest || !std::isfinite(best))
            continue;
        const PlacedSpeaker& neighbour = placed[*nearest];
        // Ordering the two ids makes A-B and B-A the same key. With A, B and C at 0, 3 and 7 on a
        // line, A finds B, B finds A and is dropped, and C finds B, leaving two pairs of lengths 3
        // and 4.
        const auto key = std::minmax(speaker.id, neighbour.id);
        if (!handled.insert({key.first, key.second}).second)
            continue;
        pairs.push_back({speaker.id, neighbour.id, speaker.position, neighbour.position,
                         scale_manager_.pixels_to_feet(best)});
    }
    return pairs;
}

std::optional<NeighbourSpacing>
MeasurementRenderer::get_spacing_summary(const Json& speakers) const {
    const std::vector<SpeakerPair> pairs = nearest_neighbour_pairs(speakers);
    if (pairs.empty())
        return std::nullopt;
    NeighbourSpacing summary;
    double total = 0.0;
    for (const SpeakerPair& pair : pairs) {
        summary.distances.push_back(pair.distance_ft);
        total += pair.distance_ft;
    }
    // The list is not empty here, so both iterators can be dereferenced.
    const auto [low, high] =
        std::minmax_element(summary.distances.begin(), summary.distances.end());
    summary.min_ft = *low;
    summary.max_ft = *high;
    // The mean is over pairs, not speakers: two speakers that are each other's nearest count once.
    summary.avg_ft = total / static_cast<double>(summary.distances.size());
    // The limit is strict: 8.0 and 8.4 feet are uniform, 8.0 and 8.5 are not.
    summary.uniform = summary.max_ft - summary.min_ft < 0.5;
    return summary;
}

QString MeasurementRenderer::format_feet_inches(double feet) {
    // A distance that is not finite is shown as 0'-0".
    if (!std::isfinite(feet))
        feet = 0.0;
    double whole = std::trunc(feet);
    double inches = format::round_half_even((feet - whole) * 12.0);
    // Rounding can reach a full foot, which is carried over: 9.99 gives 11.88 inches, rounded to
    // 12, and so 10'-0" instead of 9'-12".
    if (inches >= 12.0) {
        whole += 1.0;
        inches = 0.0;
    }
    return QStringLiteral("%1'-%2\"")
        .arg(format::whole_number(whole), format::whole_number(inches));
}

void MeasurementRenderer::draw_measurements(QPainter& painter, const Json& speakers) const {
    if (!visible_)
        return;
    const std::vector<SpeakerPair> pairs = nearest_neighbour_pairs(speakers);
    if (pairs.empty())
        return;
    // A zone's pairs share a handful of distances, so each label is laid out
    // once; all lines, arrows and label boxes are then drawn in one call each.
    DimensionLabels labels(painter);
    DimensionBatch batch;
    for (const SpeakerPair& pair : pairs)
        add_dimension(batch, pair, labels);

    // The layers go from bottom to top: lines, arrows, label backgrounds, then text, so that a
    // background dims the line running behind its label and the text stays on top.
    painter.save();
    painter.setPen(QPen(LINE_COLOR, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(batch.lines);
    // Arrows and boxes are filled without an outline, which would enlarge them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(LINE_COLOR);
    for (const QPolygonF& arrow : batch.arrows)
        painter.drawConvexPolygon(arrow);
    painter.setBrush(LABEL_BACKGROUND);
    painter.drawRects(batch.boxes);
    painter.setFont(labels.font());
    painter.setPen(LINE_COLOR);
    for (const auto& [top_left, text] : batch.texts)
        painter.drawStaticText(top_left, text);
    painter.restore();
}

void MeasurementRenderer::add_dimension(DimensionBatch& batch, const SpeakerPair& pair,
                                        DimensionLabels& labels) const {
    const QPointF p1 = pair.first;
    const QPointF p2 = pair.second;
    const QPointF direction = p2 - p1;
    const double length = std::hypot(direction.x(), direction.y());
    // Pairs closer than one world unit get no dimension line, though they still count in the
    // spacing summary. The check also keeps the divisions by length below away from zero and NaN.
    if (!(length >= 1.0) || !std::isfinite(length))
        return;
    // The direction turned by a quarter, at unit length. From (0,0) to (10,0) the normal is (0,1),
    // so the dimension line runs from (0,20) to (10,20), and the extension lines reach 23, a
    // little past it.
    const QPointF normal(-direction.y() / length, direction.x() / length);
    const QPointF start = p1 + LINE_OFFSET * normal;
    const QPointF end = p2 + LINE_OFFSET * normal;

    batch.lines << QLineF(start, end) << QLineF(p1, p1 + EXTENSION_LENGTH * normal)
                << QLineF(p2, p2 + EXTENSION_LENGTH * normal);
    // Both ends get an arrowhead pointing outwards. For the tip (10,20) in the example above, the
    // base corners are (3,23) and (3,17).
    for (const auto& [tip, other] : {std::pair(start, end), std::pair(end, start)}) {
        const QPointF away = tip - other;
        const double away_length = std::hypot(away.x(), away.y());
        if (away_length < 0.01)
            continue;
        const QPointF u = away / away_length;
        const QPointF p(-u.y(), u.x());
        batch.arrows << QPolygonF({tip, tip - ARROW_LENGTH * u + ARROW_HALF_WIDTH * p,
                                   tip - ARROW_LENGTH * u - ARROW_HALF_WIDTH * p});
    }

    const DimensionLabels::Label& label = labels.label(format_feet_inches(pair.distance_ft));
    const QPointF middle = (start + end) / 2.0;
    // Box and text share the line's middle as their centre; the padding is added on each side, so
    // a 40 by 12 label gets a 44 by 16 box.
    batch.boxes << QRectF(middle.x() - label.width / 2.0 - LABEL_PADDING,
                          middle.y() - label.height / 2.0 - LABEL_PADDING,
                          label.width + 2.0 * LABEL_PADDING, label.height + 2.0 * LABEL_PADDING);
    batch.texts.emplace_back(
        QPointF(middle.x() - label.width / 2.0, middle.y() - label.height / 2.0), label.text);
}

} // namespace divuzez
