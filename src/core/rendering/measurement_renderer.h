#pragma once

#include "core/geometry/scale_manager.h"
#include "core/rendering/dimension_labels.h"
#include "core/support/json_io.h"

#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <optional>
#include <vector>

namespace divuzez {

// Two speakers of which at least one is the other's nearest neighbour.
struct SpeakerPair {
    QString first_id;
    QString second_id;
    QPointF first;
    QPointF second;
    double distance_ft = 0.0;
};

// Nearest-neighbour spacing of a zone's speakers, in feet.
struct NeighbourSpacing {
    double min_ft = 0.0;
    double max_ft = 0.0;
    double avg_ft = 0.0;
    bool uniform = false; // all distances within 6 inches of each other
    std::vector<double> distances;
};

// Shows how far each speaker stands from its nearest neighbour: one
// architectural dimension line per pair, beside the two speakers, labelled in
// feet and inches. Drawn in world coordinates, so it scales with the view.
class MeasurementRenderer {
public:
    static constexpr double LINE_OFFSET = 20.0;
    static constexpr double EXTENSION_LENGTH = 1.15 * LINE_OFFSET;
    static constexpr double ARROW_LENGTH = 7.0;
    static constexpr double ARROW_HALF_WIDTH = 3.0;
    static constexpr double LABEL_PADDING = 2.0;
    static constexpr QColor LINE_COLOR{30, 30, 30, 210};
    static constexpr QColor LABEL_BACKGROUND{255, 255, 255, 220};

    explicit MeasurementRenderer(const ScaleManager& scale_manager);

    void set_visible(bool visible) { visible_ = visible; }
    bool is_visible() const { return visible_; }
    // Hides the measurements.
    void clear() { visible_ = false; }

    // One dimension line per pair of `speakers` (a map of id -> record), in
    // pairing order; nothing when hidden or with fewer than two positioned
    // speakers. The painter's state is left as it was.
    void draw_measurements(QPainter& painter, const Json& speakers) const;

    // The pairs: speakers with a usable position, in map order, each paired
    // with its nearest other speaker (the earlier one on a tie); a pair met
    // again from its other end is not repeated. A record without `id` is known
    // by its map key.
    std::vector<SpeakerPair> nearest_neighbour_pairs(const Json& speakers) const;

    // Minimum, maximum and mean pair distance; nothing with fewer than two
    // positioned speakers. Works whether or not the measurements are visible.
    std::optional<NeighbourSpacing> get_spacing_summary(const Json& speakers) const;

    // Whole feet, apostrophe, hyphen, whole inches (rounded half to even),
    // inch mark: 7.65 -> 7'-8", 7.96 -> 8'-0".
    static QString format_feet_inches(double feet);

private:
    // Everything one drawing of the dimension lines paints, gathered first.
    struct DimensionBatch {
        QList<QLineF> lines;
        QList<QPolygonF> arrows;
        QList<QRectF> boxes;
        std::vector<std::pair<QPointF, QStaticText>> texts;
    };
    void add_dimension(DimensionBatch& batch, const SpeakerPair& pair,
                       DimensionLabels& labels) const;

    const ScaleManager& scale_manager_;
    bool visible_ = false;
};

} // namespace divuzez
