#include "core/rendering/measurement_renderer.h"

#include "core/plotter/json_fields.h"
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

double world_distance(QPointF a, QPointF b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

QFont label_font() {
    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    return font;
}

} // namespace

MeasurementRenderer::MeasurementRenderer(const ScaleManager& scale_manager)
    : scale_manager_(scale_manager) {}

std::vector<SpeakerPair> MeasurementRenderer::nearest_neighbour_pairs(const Json& speakers) const {
    const std::vector<PlacedSpeaker> placed = placed_speakers(speakers);
    std::vector<SpeakerPair> pairs;
    std::set<std::pair<QString, QString>> handled;
    for (const PlacedSpeaker& speaker : placed) {
        const PlacedSpeaker* nearest = nullptr;
        double best = 0.0;
        for (const PlacedSpeaker& other : placed) {
            if (other.id == speaker.id)
                continue;
            const double d = world_distance(speaker.position, other.position);
            if (!nearest || d < best) {
                nearest = &other;
                best = d;
            }
        }
        if (!nearest || !std::isfinite(best))
            continue;
        const auto key = std::minmax(speaker.id, nearest->id);
        if (!handled.insert({key.first, key.second}).second)
            continue;
        pairs.push_back({speaker.id, nearest->id, speaker.position, nearest->position,
                         scale_manager_.pixels_to_feet(best)});
    }
    return pairs;
}

std::optional<SpacingSummary> MeasurementRenderer::get_spacing_summary(const Json& speakers) const {
    const std::vector<SpeakerPair> pairs = nearest_neighbour_pairs(speakers);
    if (pairs.empty())
        return std::nullopt;
    SpacingSummary summary;
    double total = 0.0;
    for (const SpeakerPair& pair : pairs) {
        summary.distances.push_back(pair.distance_ft);
        total += pair.distance_ft;
    }
    const auto [low, high] =
        std::minmax_element(summary.distances.begin(), summary.distances.end());
    summary.min_ft = *low;
    summary.max_ft = *high;
    summary.avg_ft = total / static_cast<double>(summary.distances.size());
    summary.uniform = summary.max_ft - summary.min_ft < 0.5;
    return summary;
}

QString MeasurementRenderer::format_feet_inches(double feet) {
    if (!std::isfinite(feet))
        feet = 0.0;
    double whole = std::trunc(feet);
    double inches = format::round_half_even((feet - whole) * 12.0);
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
    painter.save();
    for (const SpeakerPair& pair : pairs)
        draw_dimension(painter, pair);
    painter.restore();
}

void MeasurementRenderer::draw_dimension(QPainter& painter, const SpeakerPair& pair) const {
    const QPointF p1 = pair.first;
    const QPointF p2 = pair.second;
    const QPointF direction = p2 - p1;
    const double length = std::hypot(direction.x(), direction.y());
    if (!(length >= 1.0) || !std::isfinite(length))
        return;
    const QPointF normal(-direction.y() / length, direction.x() / length);
    const QPointF start = p1 + LINE_OFFSET * normal;
    const QPointF end = p2 + LINE_OFFSET * normal;

    painter.setPen(QPen(LINE_COLOR, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(start, end);
    painter.drawLine(p1, p1 + EXTENSION_LENGTH * normal);
    painter.drawLine(p2, p2 + EXTENSION_LENGTH * normal);

    painter.setPen(Qt::NoPen);
    painter.setBrush(LINE_COLOR);
    for (const auto& [tip, other] : {std::pair(start, end), std::pair(end, start)}) {
        const QPointF away = tip - other;
        const double away_length = std::hypot(away.x(), away.y());
        if (away_length < 0.01)
            continue;
        const QPointF u = away / away_length;
        const QPointF p(-u.y(), u.x());
        painter.drawPolygon(QPolygonF({tip, tip - ARROW_LENGTH * u + ARROW_HALF_WIDTH * p,
                                       tip - ARROW_LENGTH * u - ARROW_HALF_WIDTH * p}));
    }

    const QString text = format_feet_inches(pair.distance_ft);
    const QFont font = label_font();
    const QFontMetricsF metrics(font, painter.device());
    const double text_width = metrics.horizontalAdvance(text);
    const double text_height = metrics.height();
    const QPointF middle = (start + end) / 2.0;
    painter.setBrush(LABEL_BACKGROUND);
    painter.drawRect(QRectF(middle.x() - text_width / 2.0 - LABEL_PADDING,
                            middle.y() - text_height / 2.0 - LABEL_PADDING,
                            text_width + 2.0 * LABEL_PADDING, text_height + 2.0 * LABEL_PADDING));
    painter.setFont(font);
    painter.setPen(LINE_COLOR);
    painter.drawText(
        QPointF(middle.x() - text_width / 2.0, middle.y() + text_height / 2.0 - metrics.descent()),
        text);
}

} // namespace divuzez
