/*
 * Writes the HTML report whose speaker form embeds drawn pictures. `generate` settles which
 * picture options can be met and hands rendering to `write_report`; the overrides then put their
 * title, styles and main sections into the page of the base class. `write_main_sections` is the
 * gate: it falls back to the base form without speakers or a picture source, so the drawing
 * methods behind it dereference `pictures_` unchecked. Both picture sections hand images to a
 * local `PictureEncoder`, keep the handle that `add` returns, and fetch the finished URLs with
 * `result` only after drawing everything.
 */
#include "core/reports/visual_report_formatter.h"

#include "core/circuits/circuit_figures.h"
#include "core/circuits/circuit_plan.h"
#include "core/circuits/circuit_renderer.h"
#include "core/geometry/scale_manager.h"
#include "core/rendering/measurement_renderer.h"
#include "core/rendering/picture_encoder.h"
#include "core/rendering/snapshot_renderer.h"
#include "core/rendering/spl_renderer.h"
#include "core/rendering/viewport_manager.h"
#include "core/reports/project_report_field.h"
#include "core/reports/report_fields.h"
#include "core/support/formatting.h"

#include <QPainter>
#include <deque>

namespace divuzez {

namespace {

using report_fields::escape_html;

const QString NO_PICTURES =
    QStringLiteral("Speaker view not available - visual features will be disabled");

// The spacing of a zone as the measurement lines show it, in the report's form.
std::optional<SpacingSummary> measured_spacing(const ScaleManager& scale, const Json& speakers) {
    const auto measured = MeasurementRenderer(scale).get_spacing_summary(speakers);
    if (!measured)
        return std::nullopt;
    // Copies the renderer's figures into the type that `write_spacing_block` takes. The pair count
    // is the number of measured distances, so three distances give 3.
    SpacingSummary summary;
    summary.min_ft = measured->min_ft;
    summary.max_ft = measured->max_ft;
    summary.average_ft = measured->avg_ft;
    summary.pair_count = static_cast<int>(measured->distances.size());
    summary.uniform = measured->uniform;
    return summary;
}

// A missing or null key yields `fallback` alone, without the unit: a zone with no ceiling height
// shows "N/A", not "N/A ft". The value is escaped here, but `unit` and `fallback` go out as given
// and must already be valid HTML.
QString text_of(const Json& zone, std::string_view key, const QString& unit,
                const QString& fallback) {
    const auto found = zone.find(key);
    if (found == zone.end() || found->is_null())
        return fallback;
    return escape_html(report_fields::text_or(zone, key, QString())) + unit;
}

// Whether the zone's outline encloses something to draw; a picture of a zone
// whose corners fall on one point or one line would show nothing.
bool drawable(const Json& zone) {
    // The test uses the bounding box and needs both a width and a height. Corners at (0,0), (10,0)
    // and (5,0) give equal `min_y` and `max_y`, so the zone counts as not drawable.
    const std::optional<BoundingBox> bounds =
        ViewportManager::calculate_zone_bounds(ZoneRecord(zone));
    return bounds && bounds->max_x > bounds->min_x && bounds->max_y > bounds->min_y;
}

// Stands in for a picture that could not be made, so that the report says so
// instead of leaving the zone out. `name` is already escaped.
QString picture_not_drawn(const QString& name) {
    return QStringLiteral("<p class=\"picture-missing\">No picture of %1: its outline "
                          "encloses no area to draw.</p>\n")
        .arg(name);
}

} // namespace

VisualReportFormatter::VisualReportFormatter(std::optional<ReportPictureSource> pictures,
                                             Logger logger)
    : HTMLReportFormatter(std::move(logger), "visual_report_formatter"),
      pictures_(std::move(pictures)) {
    // A source without a scale manager counts as no source at all, so a check of `pictures_` is
    // enough before `scale_manager` is dereferenced. Only the pointer is kept; the scale manager
    // must outlive this formatter.
    if (pictures_ && pictures_->scale_manager == nullptr)
        pictures_.reset();
}

ReportGenerationResult VisualReportFormatter::generate(const ReportData& data,
                                                       const QString& file_path,
                                                       const std::optional<ReportConfig>& config) {
    // A local copy, because the picture options may be switched off below without touching the
    // caller's configuration.
    ReportConfig settings = config_or_defaults(config);
    QStringList warnings = validate_data(data);
    // The warning appears only if pictures were asked for; a report configured without thumbnails
    // and snapshots loses nothing when the source is absent.
    if (!pictures_ && (settings.include_thumbnails || settings.include_snapshots)) {
        warnings << NO_PICTURES;
        settings.include_thumbnails = false;
        settings.include_snapshots = false;
    }
    // The lambda captures `data` and `settings` by reference, so it has to run before this method
    // returns.
    return write_report(
        file_path, warnings, [&] { return render(data, settings); },
        QStringLiteral("Visual HTML report"), QStringLiteral("visual HTML report"));
}

QString VisualReportFormatter::page_title(const ReportData& data) const {
    return QStringLiteral("Visual Report: ") +
           report_fields::field_text(report_fields::object_or_empty(data.project_data),
                                     report_fields::PROJECT_NAME);
}

// The base rules come first, so that at equal specificity the rules added here win. The class
// names are repeated as plain text in the markup written below; rename them in both places.
QString VisualReportFormatter::style_sheet() const {
    return HTMLReportFormatter::style_sheet() +
           QStringLiteral(
               ".thumbnail-grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(250px,"
               "1fr));gap:20px;margin:20px 0;}"
               ".thumbnail-item{background:#fff;border:2px solid #ddd;border-radius:8px;"
               "padding:10px;text-align:center;transition:transform .2s;}"
               ".thumbnail-item:hover{transform:translateY(-2px);}"
               ".thumbnail-image{width:100%;height:200px;object-fit:contain;}"
               ".thumbnail-caption{font-weight:bold;margin-top:8px;}"
               ".zone-snapshot{background:#fff;border:1px solid #ddd;border-radius:8px;"
               "padding:10px;margin:15px 0;text-align:center;}"
               ".zone-image{max-width:100%;height:auto;}"
               ".zone-properties{background:#fff;border:1px solid #ddd;border-radius:8px;"
               "padding:15px;margin:15px 0;}"
               ".properties-grid{display:grid;grid-template-columns:repeat(auto-fill,minmax("
               "200px,1fr));gap:10px;}\n");
}

void VisualReportFormatter::write_main_sections(QString& out, const ReportData& data,
                                                const ReportConfig& config) const {
    // Everything after this check relies on `pictures_` holding a scale manager. Removing the
    // check would make the grid and the zone analysis dereference an empty optional.
    if (!data.speaker_form() || !pictures_) {
        HTMLReportFormatter::write_main_sections(out, data, config);
        return;
    }
    if (config.include_thumbnails) {
        write_thumbnail_grid(out, data);
        // One progress step for the whole grid; the zone analysis adds one for each zone it
        // writes. With thumbnails on and three zones that have speakers, this form reports 1 + 3 =
        // 4 steps.
        if (config.on_progress)
            config.on_progress();
    }
    write_speaker_summary_table(out, data);
    write_visual_zone_analysis(out, data, config);
}

const FloorPlan* VisualReportFormatter::floor_plan() const {
    // Asks the source again for each use instead of storing the plan. The callback is tested first
    // because calling an empty `std::function` throws; null stands for "no floor plan".
    return pictures_ && pictures_->floor_plan ? pictures_->floor_plan() : nullptr;
}

void VisualReportFormatter::write_thumbnail_grid(QString& out, const ReportData& data) const {
    QList<ZoneRecord> zones;
    for (const Json& zone : report_fields::zones_of(data.zones_data))
        zones << ZoneRecord(zone);
    const Json& layout = report_fields::object_or_empty(data.speaker_layout);
    std::map<QString, QImage> thumbnails =
        SnapshotRenderer(*pictures_->scale_manager)
            .capture_all_zones_thumbnails(zones, layout,
                                          report_fields::object_or_empty(data.obstruction_layout),
                                          floor_plan(), THUMBNAIL_SIZE);
    PictureEncoder encoder;
    std::map<QString, size_t> encoded;
    // Queues all thumbnails before the first result is asked for, so that encoding can overlap.
    // The images are moved out, and from here on only the handles in `encoded` are used, looked up
    // by zone id.
    for (auto& [id, picture] : thumbnails)
        encoded[id] = encoder.add(std::move(picture));
    QString items;
    for (const Json& zone : report_fields::zones_of(data.zones_data)) {
        const QString id = report_fields::zone_id_text(zone);
        // Zones without an entry in the speaker layout are left out of the grid. An entry with an
        // empty speaker list passes, and its caption counts 0 speakers.
        if (!layout.contains(id.toStdString()))
            continue;
        const QString name = escape_html(zone_name(zone, id));
        const auto thumbnail = encoded.find(id);
        // Three cases end in an empty URL and so in the replacement text: no thumbnail was
        // captured for the id, the outline has no area, or the encoder returned nothing.
        const QString url = thumbnail == encoded.end() || !drawable(zone)
                                ? QString()
                                : encoder.result(thumbnail->second);
        if (url.isEmpty()) {
            items += QLatin1String("<div class=\"thumbnail-item\">\n") + picture_not_drawn(name) +
                     QLatin1String("</div>\n");
            continue;
        }
        items += QStringLiteral("<div class=\"thumbnail-item\">\n<img class=\"thumbnail-image\" "
                                "src=\"%1\" alt=\"%2\">\n<div class=\"thumbnail-caption\">%2<br>%3 "
                                "Speakers</div>\n</div>\n")
                     .arg(url, name)
                     .arg(report_fields::zone_speakers(layout, id).size());
    }
    // Without items the heading is dropped too, so the page never shows an empty grid.
    if (items.isEmpty())
        return;
    out += QLatin1String("<h2>Zone Overview</h2>\n<div class=\"thumbnail-grid\">\n") + items +
           QLatin1String("</div>\n");
}

void VisualReportFormatter::write_visual_zone_analysis(QString& out, const ReportData& data,
                                                       const ReportConfig& config) const {
    const Json& layout = report_fields::object_or_empty(data.speaker_layout);
    const Json& obstruction_layout = report_fields::object_or_empty(data.obstruction_layout);
    out += QLatin1String("<h2>Detailed Zone Analysis</h2>\n");
    const CircuitPlan plan =
        CircuitPlan::from_keys(report_fields::object_or_empty(data.project_data));
    // The figures cover the circuits of the whole plan and are computed once, before the loop.
    // Each zone then picks its own by `zone_id`.
    const std::vector<CircuitFigures> figures =
        plan_figures(plan, layout, pictures_->scale_manager->get_scale_factor());
    // The text after each snapshot waits for the snapshot's encoding, which
    // runs while the next zones are drawn and written.
    PictureEncoder encoder;
    // What the last loop needs to write a picture: the encoder's handle and the zone name, already
    // escaped.
    struct Snapshot {
        std::optional<size_t> picture; // none: the zone has nothing to draw
        QString name;
    };
    // Each entry pairs a snapshot with the text that follows it, up to the next snapshot. A deque
    // keeps the string that `text` points to in place while entries are added at the end.
    std::deque<std::pair<Snapshot, QString>> after_snapshots;
    // Points to where text goes now. With snapshots on and zones A and B, A's heading goes to
    // `out`, A's details and B's heading to A's entry, and B's details to B's entry. The last loop
    // then writes picture A, A's entry, picture B, B's entry. With snapshots off everything goes
    // straight to `out`.
    QString* text = &out;
    for (const Json& zone : report_fields::zones_of(data.zones_data)) {
        const QString id = report_fields::zone_id_text(zone);
        const Json& speakers = report_fields::zone_speakers(layout, id);
        // Zones without speakers get no section, no snapshot and no progress step.
        if (speakers.empty())
            continue;
        const QString name = escape_html(zone_name(zone, id));
        *text += QLatin1String("<div class=\"zone-section\">\n<h3 class=\"zone-title\">") + name +
                 QLatin1String("</h3>\n");
        if (config.include_snapshots) {
            std::vector<CircuitRenderer::Line> lines;
            // The colour follows the position in the full list, not the position within the zone.
            // If circuits 0 and 2 belong to this zone they are drawn with colours 0 and 2, so
            // circuits in different zones are not all numbered from the first colour.
            for (size_t i = 0; i < figures.size(); ++i) {
                if (figures[i].circuit.zone_id == id)
                    lines.push_back({figures[i], CircuitRenderer::circuit_color(int(i))});
            }
            CircuitRenderer renderer;
            renderer.set_lines(std::move(lines), plan.head_end);
            std::optional<size_t> picture;
            if (drawable(zone))
                picture = encoder.add(
                    zone_snapshot(zone, speakers,
                                  report_fields::zone_speakers(obstruction_layout, id), renderer));
            // The entry is added even when nothing was drawn, so that the replacement text lands
            // where the picture would have been.
            after_snapshots.emplace_back(Snapshot{picture, name}, QString());
            text = &after_snapshots.back().second;
        }
        // Bound only now, because the snapshot branch may just have moved `text` to a new entry.
        // Bound earlier, it would put this zone's details ahead of its picture.
        QString& zone_text = *text;
        write_zone_properties(zone_text, zone);
        write_sound_level(zone_text, zone, speakers);
        write_speaker_table(zone_text, speakers);
        if (config.include_measurements) {
            std::optional<SpacingSummary> spacing =
                measured_spacing(*pictures_->scale_manager, speakers);
            // When the measurement lines yield no summary, the spacing is worked out from the
            // speakers and the zone data instead. The result may still be empty and is passed on
            // as it is.
            if (!spacing)
                spacing = SpacingSummary::of_zone(speakers, data.zones_data);
            write_spacing_block(zone_text, spacing);
        }
        zone_text += QLatin1String("</div>\n");
        if (config.on_progress)
            config.on_progress();
    }
    // All drawing is done by now, so what is left is to collect the encoded pictures in zone order
    // and join them with their texts. The name is filled in last, so a "%1" typed in a zone name
    // is not taken for a placeholder.
    for (const auto& [snapshot, following] : after_snapshots) {
        const QString url = snapshot.picture ? encoder.result(*snapshot.picture) : QString();
        if (url.isEmpty())
            out += picture_not_drawn(snapshot.name);
        else
            out += QStringLiteral("<div class=\"zone-snapshot\">\n<img class=\"zone-image\" "
                                  "src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4 Layout\">\n"
                                  "</div>\n")
                       .arg(url)
                       .arg(SNAPSHOT_WIDTH)
                       .arg(SNAPSHOT_HEIGHT)
                       .arg(snapshot.name);
        out += following;
    }
}

void VisualReportFormatter::write_zone_properties(QString& out, const Json& zone) const {
    // Inserts `value` without escaping; the calls below pass text that `text_of` has escaped, or
    // fixed text.
    const auto item = [&out](const char* label, const QString& value) {
        out += QStringLiteral(
                   "<div class=\"property-item\"><span class=\"label\">%1</span> %2</div>\n")
                   .arg(QLatin1String(label), value);
    };
    out += QLatin1String("<div class=\"zone-properties\">\n<h4>Zone Properties</h4>\n"
                         "<div class=\"properties-grid\">\n");
    const QString missing = QStringLiteral("N/A");
    item("Ceiling Height:", text_of(zone, "ceiling_height", QStringLiteral(" ft"), missing));
    item("Target SPL:", text_of(zone, "target_spl", QStringLiteral(" dB"), missing));
    item("Area:", text_of(zone, "area", QStringLiteral(" ft\u00b2"), missing));
    item("Environment:", text_of(zone, "environment_type", QString(), QStringLiteral("Enclosed")));
    out += QLatin1String("</div>\n</div>\n");
}

void VisualReportFormatter::write_sound_level(QString& out, const Json& zone,
                                              const Json& speakers) const {
    SplRenderer spl(*pictures_->scale_manager);
    // The order matters: the renderer is enabled, then updated for this zone, and only then is its
    // display read. Each zone gets its own renderer, so no figures carry over from the zone
    // before.
    spl.set_enabled(true);
    spl.update_now(ZoneRecord(zone), speakers);
    const SplDisplay& display = spl.display();
    out += QLatin1String("<div class=\"zone-properties\">\n<h4>Predicted Sound Level</h4>\n");
    // Without figures the renderer's reason is printed, escaped because it is free text. Only one
    // `div` is closed here, as the inner grid has not been opened yet.
    if (!display.figures) {
        out +=
            QStringLiteral("<p>Not available: %1.</p>\n</div>\n").arg(escape_html(display.error));
        return;
    }
    const SplFigures& f = *display.figures;
    const auto db = [](double value) { return format::fixed(value, 1) + QStringLiteral(" dB"); };
    const auto pct = [](double value) { return format::fixed(value, 0) + QStringLiteral(" %"); };
    const auto item = [&out](const QString& label, const QString& value) {
        out += QStringLiteral(
                   "<div class=\"property-item\"><span class=\"label\">%1</span> %2</div>\n")
                   .arg(label, value);
    };
    out += QLatin1String("<div class=\"properties-grid\">\n");
    item(QStringLiteral("Median:"), db(f.median_db));
    // The unit is written once, after the upper value: 84.2 and 88.7 come out as "84.2–88.7 dB".
    item(QStringLiteral("Range:"),
         format::fixed(f.min_db, 1) + QStringLiteral("\u2013") + db(f.max_db));
    item(QStringLiteral("Mean:"), db(f.mean_db));
    item(QStringLiteral("Within \u00b11 / \u00b12 / \u00b13 dB:"),
         QStringLiteral("%1 / %2 / %3")
             .arg(pct(f.within_1db_pct), pct(f.within_2db_pct), pct(f.within_3db_pct)));
    item(QStringLiteral("At target \u22123 dB or more:"), pct(f.at_target_pct));
    item(QStringLiteral("Samples:"),
         QStringLiteral("%1 on a %2 ft grid at listening height")
             .arg(f.samples)
             .arg(QString::fromStdString(format::shortest_real(display.resolution_ft))));
    out += QLatin1String("</div>\n</div>\n");
}

QImage VisualReportFormatter::zone_snapshot(const Json& zone, const Json& speakers,
                                            const Json& obstructions,
                                            const CircuitRenderer& lines) const {
    const ZoneSnapshotScene scene{ZoneRecord(zone), speakers, obstructions, floor_plan()};
    QImage picture = SnapshotRenderer(*pictures_->scale_manager)
                         .capture_zone_snapshot(scene, SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT, true);
    // With no lines to add the picture is finished. A null image also goes back as it is, since a
    // painter cannot draw on it.
    if (lines.lines().empty() || picture.isNull())
        return picture;
    // Takes the same width, height and flag as the capture above, so that the lines land on the
    // speakers already drawn. Change the arguments in both calls together. If no fit exists, the
    // picture is returned without lines.
    if (const std::optional<QTransform> fit =
            SnapshotRenderer::zone_fit(scene.zone, SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT, true)) {
        QPainter painter(&picture);
        painter.setTransform(*fit);
        // `m11` is the horizontal scale of the fit; the lines are drawn in zone coordinates and
        // get it to relate those to pixels.
        lines.draw(painter, fit->m11());
    }
    return picture;
}

} // namespace divuzez
