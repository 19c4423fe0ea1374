#pragma once

#include "core/rendering/sprite_cache.h"

#include "core/geometry/scale_manager.h"
#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QColor>
#include <QPainter>
#include <QSet>
#include <QString>

namespace divuzez {

// Draws the speakers of the current zone in world coordinates: a symbol per
// speaker (a crossed circle for in-ceiling speakers, a stem and a downward
// triangle for pendants), the selected ones in orange with a small power and
// sensitivity box, and, when coverage is shown, each speaker's coverage disc
// with a radial gradient and a dotted rim.
class SpeakerRenderer {
public:
    static constexpr int ICON_SIZE = 16;
    static constexpr QColor IN_CEILING_COLOR{0, 120, 215};
    static constexpr QColor PENDANT_COLOR{0, 180, 120};
    static constexpr QColor OTHER_COLOR{0, 0, 0};
    static constexpr QColor SELECTED_COLOR{255, 140, 0};

    explicit SpeakerRenderer(const ScaleManager& scale_manager);

    // `speakers` is a map of speaker id -> record of the speakers in `zone`,
    // whose heights the coverage circles fall back to; a selected speaker is
    // one whose `id` (or map key, for a record without one) is in the
    // selection. Records without a usable position are not drawn.
    void draw_speakers(QPainter& painter, const Json& speakers, const ZoneRecord& zone,
                       const QSet<QString>& selected_speaker_ids, bool show_coverage) const;
    void draw_speakers(QPainter& painter, const Json& speakers, const ZoneRecord& zone,
                       const QString& selected_speaker_id, bool show_coverage) const;

    // Hit-test radius in world units: ICON_SIZE screen pixels at the view
    // scale (ICON_SIZE for a scale that is not a positive number).
    double get_speaker_click_radius(const Json& speaker, double scale_factor) const;

    // Symbol diameter in world units: the record's `diameter` (inches, 6 when
    // absent) at the project scale, at least ICON_SIZE / 2.
    double symbol_diameter(const Json& speaker) const;

    // Coverage circle radius in feet of a speaker of `zone`: pendants at their
    // `mounting_height`, else the zone's `pendant_height`, else 8 ft; others at
    // their `ceiling_height`, else the zone's ceiling height (which has its
    // own default, ZoneRecord::ceiling_height); heights <= 0 taken as 8 and
    // above 100 as 20, ears at the speaker's `listener_height` (4 ft);
    // `dispersion_angle` (90 when absent, <= 0 or > 360). 0 when the speaker
    // hangs at or below the listener; otherwise limited to 1 ... 50 ft, with
    // half angles of 1.5 rad and more reaching ten times the coverage height.
    static double coverage_radius_ft(const Json& speaker, const ZoneRecord& zone);

    // The coverage circle's radius in world units, limited to 5 ... 500; 0
    // when the speaker has no coverage circle.
    double coverage_radius_world(const Json& speaker, const ZoneRecord& zone) const;

private:
    void draw_coverage(QPainter& painter, const Json& speaker, const ZoneRecord& zone) const;
    void draw_symbol(QPainter& painter, const Json& speaker, bool selected) const;

    const ScaleManager& scale_manager_;
    // Sprite kinds; a symbol's kind also carries its diameter.
    static constexpr int COVERAGE_SPRITE = 0;
    static constexpr int CIRCLE_SPRITE = 1;
    static constexpr int PENDANT_SPRITE = 2;
    SpriteCache sprites_;
};

} // namespace divuzez
