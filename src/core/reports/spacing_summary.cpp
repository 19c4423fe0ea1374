#include "core/reports/spacing_summary.h"

#include "core/reports/report_fields.h"
#include "core/support/formatting.h"

#include <QString>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace divuzez {

namespace {

struct PlacedSpeaker {
    QString id;
    double x = 0.0;
    double y = 0.0;
};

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

} // namespace

double SpacingSummary::scale_factor_of(const Json& zones_data) {
    const Json* stored = report_fields::find(zones_data, "scale_factor");
    if (!stored || !stored->is_number())
        return DEFAULT_SCALE_FACTOR;
    const double scale = stored->get<double>();
    return std::isfinite(scale) && scale > 0.0 ? scale : DEFAULT_SCALE_FACTOR;
}

std::optional<SpacingSummary> SpacingSummary::of_zone(const Json& speakers,
                                                      const Json& zones_data) {
    std::vector<PlacedSpeaker> taken;
    for (const auto& [key, speaker] : report_fields::object_or_empty(speakers).items()) {
        if (auto p = placed(speaker))
            taken.push_back(std::move(*p));
    }
    if (taken.size() < 2)
        return std::nullopt;

    const double scale = scale_factor_of(zones_data);
    std::set<std::pair<QString, QString>> measured;
    std::vector<double> distances;
    for (const PlacedSpeaker& a : taken) {
        // Only finite distances count: speakers at absurd positions pair with nothing.
        const PlacedSpeaker* nearest = nullptr;
        double nearest_distance = std::numeric_limits<double>::infinity();
        for (const PlacedSpeaker& b : taken) {
            if (b.id == a.id)
                continue;
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance < nearest_distance) {
                nearest = &b;
                nearest_distance = distance;
            }
        }
        if (!nearest)
            continue;
        auto pair = a.id < nearest->id ? std::make_pair(a.id, nearest->id)
                                       : std::make_pair(nearest->id, a.id);
        if (measured.insert(std::move(pair)).second)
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
    summary.uniform = summary.max_ft - summary.min_ft < UNIFORM_TOLERANCE_FT;
    return summary;
}

} // namespace divuzez
