/*
 * Measures how evenly a zone's speakers are spread, by looking up each speaker's nearest neighbour
 * with another id and summarising those distances. of_zone() first filters the speaker map through
 * placed(), then numbers the ids, searches a grid over the points and keeps one distance per pair
 * of ids. Distances stay in pixels until a pair is accepted, then the scale factor turns them into
 * feet. The result is empty when no pair can be formed.
 */
#include "core/reports/spacing_summary.h"

#include "core/reports/report_fields.h"
#include "core/support/formatting.h"

#include "core/rendering/neighbour_grid.h"

#include <QPointF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace divuzez {

namespace {

struct PlacedSpeaker {
    QString id;
    double x = 0.0;
    double y = 0.0;
};

// Yields nothing unless the position is an array starting with two numbers; further elements are
// ignored. A speaker without an id is kept with an empty one, so such speakers count as sharing an
// id.
std::optional<PlacedSpeaker> placed(const Json& speaker) {
    const Json* position = report_fields::find(speaker, "position");
    if (!position || !format::truthy(*position) || !position->is_array() || position->size() < 2)
        return std::nullopt;
    const Json& x = (*position)[0];
    const Json& y = (*position)[1];
    if (!x.is_number() || !y.is_number())
        return std::nullopt;
    const Json* id = report_fields::find(speaker, "id");
    return PlacedSpeaker{id ? format::value_text(*id) : QString(), x.get<double>(),
                         y.get<double>()};
}

// The distance the reports have always measured; it differs from std::hypot
// in the last bit now and then, and the figures must not change.
double plain_distance(QPointF a, QPointF b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

// std::hash has no version for std::pair, so the set of measured pairs needs its own.
struct PairHash {
    std::size_t operator()(const std::pair<std::size_t, std::size_t>& pair) const {
        return std::hash<std::size_t>{}(pair.first * 0x9E3779B97F4A7C15ULL ^ pair.second);
    }
};

} // namespace

double SpacingSummary::scale_factor_of(const Json& zones_data) {
    const Json* stored = report_fields::find(zones_data, "scale_factor");
    if (!stored || !stored->is_number())
        return DEFAULT_SCALE_FACTOR;
    const double scale = stored->get<double>();
    // of_zone() divides by this value, so zero, negative, infinite and NaN scales must not get
    // through.
    return std::isfinite(scale) && scale > 0.0 ? scale : DEFAULT_SCALE_FACTOR;
}

std::optional<SpacingSummary> SpacingSummary::of_zone(const Json& speakers,
                                                      const Json& zones_data) {
    std::vector<PlacedSpeaker> taken;
    for (const auto& [key, speaker] : report_fields::object_or_empty(speakers).items()) {
        // A speaker at a position that is not finite is at no finite
        // distance from any other, so it would pair with nothing.
        if (auto p = placed(speaker); p && std::isfinite(p->x) && std::isfinite(p->y))
            taken.push_back(std::move(*p));
    }
    if (taken.size() < 2)
        return std::nullopt;

    // Speakers sharing an id never pair; numbering the ids keeps text
    // comparisons out of the search.
    std::unordered_map<QString, std::size_t> numbers;
    numbers.reserve(taken.size());
    std::vector<std::size_t> id_number;
    std::vector<QPointF> points;
    id_number.reserve(taken.size());
    points.reserve(taken.size());
    for (const PlacedSpeaker& speaker : taken) {
        // The size is read before the insertion, so new ids get 0, 1, 2 and so on, while a
        // repeated id keeps its first number.
        id_number.push_back(numbers.try_emplace(speaker.id, numbers.size()).first->second);
        points.emplace_back(speaker.x, speaker.y);
    }

    const double scale = scale_factor_of(zones_data);
    const NeighbourGrid grid(points, &plain_distance);
    std::unordered_set<std::pair<std::size_t, std::size_t>, PairHash> measured;
    measured.reserve(taken.size());
    std::vector<double> distances;
    for (std::size_t a = 0; a < taken.size(); ++a) {
        const auto [nearest, nearest_distance] =
            grid.nearest(a, [&](std::size_t b) { return id_number[b] != id_number[a]; });
        // Only finite distances count: speakers at absurd positions pair with nothing.
        if (!nearest || !std::isfinite(nearest_distance))
            continue;
        // Ordering the two numbers makes 2 to 5 and 5 to 2 the same key. At 12 pixels per foot, a
        // pair 120 pixels apart adds a single 10 ft.
        const auto pair = std::minmax(id_number[a], id_number[*nearest]);
        if (measured.insert(pair).second)
            distances.push_back(nearest_distance / scale);
    }
    if (distances.empty())
        return std::nullopt;

    SpacingSummary summary;
    summary.min_ft = distances.front();
    summary.max_ft = distances.front();
    double sum = 0.0;
    for (const double d : distances) {
        summary.min_ft = std::min(summary.min_ft, d);
        summary.max_ft = std::max(summary.max_ft, d);
        sum += d;
    }
    summary.pair_count = static_cast<int>(distances.size());
    summary.average_ft = sum / summary.pair_count;
    // The limit itself is not uniform: 10 ft and 10.5 ft fail, 10 ft and 10.25 ft pass. A single
    // pair has no spread and passes.
    summary.uniform = summary.max_ft - summary.min_ft < UNIFORM_TOLERANCE_FT;
    return summary;
}

} // namespace divuzez
