/*
 * Draws speakers and zones onto white in-memory images and compares chosen pixels, next to direct
 * checks of the numbers behind the drawing. Coverage goes from a speaker record and its zone to a
 * radius in feet, then through the scale to a bounded radius in plan units, and last to a tinted
 * disc; the tests take these stages in turn. Symbols, selection colour, zone outlines and info
 * texts are checked the same way. Records come from JSON text, which lets rows hold missing,
 * mistyped and non-finite values.
 */
#include "core/rendering/speaker_renderer.h"
#include "core/rendering/zone_renderer.h"
#include "support/test_env.h"

#include <QImage>
#include <QPainter>
#include <cmath>

using namespace divuzez;

namespace {

// The result is dereferenced at once, so the text of a row has to parse. Several rows rely on the
// parser taking NaN and Infinity, which standard JSON does not have.
Json parse(const QString& text) {
    return *json_io::parse(text.toStdString());
}

QImage white_canvas(int w = 200, int h = 200) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Compares exactly, so even a faint coverage tint counts as drawn.
bool is_white(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// The speaker map {"a": record} with `record` completed by id "a".
Json one_speaker(Json record) {
    // Sets the id last, which replaces an id the record may already hold and keeps it equal to the
    // map key.
    record["id"] = "a";
    return Json::object({{"a", record}});
}

} // namespace

// The class has no fields: each test makes its own scale, renderer and image, so tests can be
// added or reordered freely.
class TestSpeakerRenderer : public QObject {
    Q_OBJECT
private slots:
    // The radius is the drop from speaker to ears times the tangent of half the dispersion angle.
    // At 90 degrees that tangent is 1, so those rows read as plain height differences. The other
    // rows pin the order of fallbacks (own value, zone value, default) and the limits.
    void coverage_radius_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<double>("radius");
        // Ears at 4 ft: a 90 degree speaker covers (height - 4) ft.
        QTest::newRow("in-ceiling default 9 ft") << "{\"type\": \"In-Ceiling\"}"
                                                 << "{}" << 5.0;
        QTest::newRow("zone ceiling") << "{\"dispersion_angle\": 90}"
                                      << "{\"ceiling_height\": 20}" << 16.0;
        QTest::newRow("own ceiling wins") << "{\"ceiling_height\": 10}"
                                          << "{\"ceiling_height\": 20}" << 6.0;
        // The text "20" is not converted; the ceiling falls back to 9 ft, and 9 - 4 = 5.
        QTest::newRow("zone ceiling not a number") << "{}"
                                                   << "{\"ceiling_height\": \"20\"}" << 5.0;
        // Half of 180 degrees has no finite tangent, so the reach stops at ten times the drop: (8
        // - 4) * 10 = 40 ft.
        QTest::newRow("pendant 180 degrees")
            << "{\"type\": \"Pendant\", \"mounting_height\": 8, \"dispersion_angle\": 180}"
            << "{}" << 40.0;
        // A pendant ignores the ceiling height. It hangs at 8 ft by default, hence 8 - 4 = 4 and
        // not 16.
        QTest::newRow("pendant default height") << "{\"type\": \"Pendant\"}"
                                                << "{\"ceiling_height\": 20}" << 4.0;
        QTest::newRow("pendant zone height") << "{\"type\": \"Pendant\"}"
                                             << "{\"pendant_height\": 12}" << 8.0;
        QTest::newRow("pendant own height") << "{\"type\": \"Pendant\", \"mounting_height\": 7}"
                                            << "{\"pendant_height\": 12}" << 3.0;
        // 64 - 4 gives 60 ft, which the upper limit cuts to 50.
        QTest::newRow("limited to 50 ft") << "{\"ceiling_height\": 64, \"dispersion_angle\": 90}"
                                          << "{}" << 50.0;
        // A height out of range is replaced, not clamped: 20 - 4 = 16. Clamping to 100 would have
        // ended at the 50 ft limit.
        QTest::newRow("height above 100 becomes 20")
            << "{\"ceiling_height\": 150, \"dispersion_angle\": 90}"
            << "{}" << 16.0;
        // Zero is not treated as a missing value: it becomes 8 ft, giving 4, where the 9 ft
        // default would give 5.
        QTest::newRow("height 0 becomes 8") << "{\"ceiling_height\": 0}"
                                            << "{}" << 4.0;
        // The drop is 9 - 12 = -3 ft. The result is 0, not the 1 ft minimum that narrow beams get.
        QTest::newRow("ears above speaker") << "{\"listener_height\": 12}"
                                            << "{}" << 0.0;
        QTest::newRow("dispersion 0 becomes 90") << "{\"dispersion_angle\": 0}"
                                                 << "{}" << 5.0;
        QTest::newRow("dispersion 400 becomes 90") << "{\"dispersion_angle\": 400}"
                                                   << "{}" << 5.0;
        // 360 is still accepted as an angle, while 400 is replaced by 90. The drop of 5 ft times
        // the factor of ten gives 50.
        QTest::newRow("dispersion 360 reaches 10x") << "{\"dispersion_angle\": 360}"
                                                    << "{}" << 50.0;
        // 5 ft times the tangent of 1 degree is about 0.09 ft, raised to the minimum of 1.
        QTest::newRow("narrow beam at least 1 ft") << "{\"dispersion_angle\": 2}"
                                                   << "{}" << 1.0;
        QTest::newRow("text values ignored")
            << "{\"ceiling_height\": \"tall\", \"dispersion_angle\": [1]}"
            << "{}" << 5.0;
        // All three heights are dropped here, so the defaults of 9 ft and 4 ft give 5 again.
        QTest::newRow("non-finite values ignored")
            << "{\"ceiling_height\": NaN, \"listener_height\": Infinity}"
            << "{\"ceiling_height\": -Infinity}" << 5.0;
    }
    void coverage_radius() {
        QFETCH(QString, record);
        QFETCH(QString, zone);
        QFETCH(double, radius);
        const double r =
            SpeakerRenderer::coverage_radius_ft(parse(record), ZoneRecord(parse(zone)));
        // The tangent is rounded, so the radius is compared within a tolerance; 17 digits in the
        // message show the exact double on failure.
        QVERIFY2(std::abs(r - radius) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
    }

    // The size on the plan is the diameter in inches / 12 * scale, held between 8 and 100000
    // units. For example, 8 inches at 24 px/ft give 8 / 12 * 24 = 16.
    void symbol_size_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("record");
        QTest::addColumn<double>("diameter");
        QTest::newRow("6 inch at 12 px/ft is raised to 8") << 12.0 << "{\"diameter\": 6}" << 8.0;
        QTest::newRow("default 6 inch") << 24.0 << "{}" << 12.0;
        QTest::newRow("8 inch at 24 px/ft") << 24.0 << "{\"diameter\": 8}" << 16.0;
        // Zero is kept as a number and then raised to the minimum of 8. Text, in the next row,
        // falls back to 6 inches.
        QTest::newRow("zero diameter") << 12.0 << "{\"diameter\": 0}" << 8.0;
        QTest::newRow("text diameter") << 24.0 << "{\"diameter\": \"big\"}" << 12.0;
        QTest::newRow("huge diameter bounded") << 12.0 << "{\"diameter\": 1e300}" << 100000.0;
    }
    void symbol_size() {
        QFETCH(double, scale);
        QFETCH(QString, record);
        QFETCH(double, diameter);
        ScaleManager scale_manager;
        scale_manager.set_scale_factor_without_callback(scale);
        QCOMPARE(SpeakerRenderer(scale_manager).symbol_diameter(parse(record)), diameter);
    }

    // A second argument of 2.0 gives half the radius that 0.0 gives. Zero has to yield a finite
    // radius, here the full 16, instead of a division by zero.
    void click_radius() {
        ScaleManager scale;
        const SpeakerRenderer renderer(scale);
        QCOMPARE(renderer.get_speaker_click_radius(Json::object(), 2.0), 8.0);
        QCOMPARE(renderer.get_speaker_click_radius(Json::object(), 0.0), 16.0);
    }

    // The 16-unit circle around (100, 100) reaches from 92 to 108, and the probes are chosen
    // around those bounds.
    void in_ceiling_symbol_is_a_crossed_circle() {
        ScaleManager scale;
        scale.set_scale_factor_without_callback(24.0); // 8 inch -> 16 world units
        const SpeakerRenderer renderer(scale);
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_speakers(
            painter,
            one_speaker({{"position", {100, 100}}, {"diameter", 8}, {"type", "In-Ceiling"}}),
            ZoneRecord(), QSet<QString>(), false);
        // Painting ends before pixels are read back; the other drawing tests keep this order.
        painter.end();
        QCOMPARE(image.pixel(100, 94), qRgb(0, 120, 215)); // vertical line through centre
        QVERIFY(!is_white(image, 104, 104));               // filled disc
        // The point lies off both lines of the cross, so it shows the fill, which must be tinted
        // blue.
        QVERIFY(qBlue(image.pixel(104, 104)) > qRed(image.pixel(104, 104)));
        QVERIFY(is_white(image, 100, 112)); // outside the 16-unit circle
        // A pendant's stem would start at y 84 and cover this pixel, so the probe tells the two
        // symbols apart.
        QVERIFY(is_white(image, 100, 85));  // no stem above
    }

    void pendant_symbol_has_stem_and_triangle() {
        ScaleManager scale;
        scale.set_scale_factor_without_callback(24.0);
        const SpeakerRenderer renderer(scale);
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_speakers(
            painter, one_speaker({{"position", {100, 100}}, {"diameter", 8}, {"type", "Pendant"}}),
            ZoneRecord(), QSet<QString>(), false);
        painter.end();
        // diameter 16, half 8, h 4: stem from y 84 to 96, apex at y 108.
        QCOMPARE(image.pixel(100, 88), qRgb(0, 180, 120));
        // On the symbol's axis, below the stem's end at 96 and above the apex at 108, so this is
        // the triangle.
        QVERIFY(!is_white(image, 100, 104));
        QVERIFY(is_white(image, 93, 106)); // beside the apex, outside the triangle
    }

    // Speaker "a" has a type without a colour of its own and is drawn black. Speaker "b" is
    // selected, and the selection decides its colour. Both have the default 6 inches, 12 units at
    // this scale, so y 44 is the top of either symbol.
    void other_types_draw_black_and_selection_is_orange() {
        ScaleManager scale;
        scale.set_scale_factor_without_callback(24.0);
        const SpeakerRenderer renderer(scale);
        Json speakers = Json::object();
        speakers["a"] = {{"id", "a"}, {"position", {50, 50}}, {"type", "Surface"}};
        speakers["b"] = {
            {"id", "b"}, {"position", {150, 50}}, {"power", 15}, {"sensitivity", 89.0}};
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_speakers(painter, speakers, ZoneRecord(), QStringLiteral("b"), false);
        painter.end();
        QCOMPARE(image.pixel(50, 44), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(150, 44), qRgb(255, 140, 0));
        // The information box below the selected speaker: white 80 x 20 units
        // from y = 50 + 6 (half of the 12-unit symbol).
        int dark = 0;
        // Scans the box's interior, x 110 to 189 around the speaker at 150 and y 57 to 75, and
        // counts dark text pixels rather than comparing glyphs, since fonts differ between
        // systems.
        for (int x = 110; x < 190; ++x)
            for (int y = 57; y < 76; ++y)
                dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY(dark > 10);                // the text "15W, 89.0dB"
        QVERIFY(is_white(image, 105, 65)); // left of the box
    }

    // The columns `inside` and `outside` are distances from the speaker a few units short of and
    // past the expected rim, which leaves room for the edge's smoothing.
    void coverage_disc_radius_and_limits_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("inside");
        QTest::addColumn<int>("outside");
        // 5 ft (9 ft ceiling) at 12 px/ft = 60 units.
        QTest::newRow("zone without ceiling") << 12.0 << "{}"
                                              << "{}" << 54 << 64;
        // A 20 ft ceiling: 16 ft = 192 units.
        QTest::newRow("20 ft zone ceiling") << 12.0 << "{}"
                                            << "{\"ceiling_height\": 20}" << 186 << 196;
        // 60 ft computed, limited to 50 ft = 600 units, limited again to 500.
        QTest::newRow("largest circle")
            << 12.0 << "{\"ceiling_height\": 64, \"dispersion_angle\": 90}"
            << "{}" << 490 << 506;
    }
    // The speaker sits in the middle of a 1200 x 1200 canvas, so even the largest disc, 500 units
    // in radius, fits with 100 to spare.
    void coverage_disc_radius_and_limits() {
        QFETCH(double, scale);
        QFETCH(QString, record);
        QFETCH(QString, zone);
        QFETCH(int, inside);
        QFETCH(int, outside);
        ScaleManager scale_manager;
        scale_manager.set_scale_factor_without_callback(scale);
        const SpeakerRenderer renderer(scale_manager);
        Json speaker = parse(record);
        speaker["position"] = {600, 600};
        QImage image = white_canvas(1200, 1200);
        QPainter painter(&image);
        renderer.draw_speakers(painter, one_speaker(speaker), ZoneRecord(parse(zone)),
                               QSet<QString>(), true);
        painter.end();
        // Along the diagonal-free horizontal ray to the right of the symbol.
        QVERIFY2(!is_white(image, 600 + inside, 600), "inside the coverage disc");
        QVERIFY2(is_white(image, 600 + outside, 600), "outside the coverage disc");
    }

    void coverage_is_drawn_anywhere_on_the_plan_data() {
        QTest::addColumn<QPointF>("position");
        QTest::newRow("near the origin") << QPointF(600, 600);
        QTest::newRow("beyond 10,000 px") << QPointF(20600, 600);
        QTest::newRow("far corner of a large venue") << QPointF(50600, 80600);
        QTest::newRow("negative") << QPointF(-30000, -45000);
    }
    // The shift brings every position to canvas point (600, 600): for (20600, 600) it is (-20000,
    // 0). The same two probes then fit all rows, and a limit on plan coordinates would show up as
    // a missing disc.
    void coverage_is_drawn_anywhere_on_the_plan() {
        QFETCH(QPointF, position);
        ScaleManager scale_manager;
        scale_manager.set_scale_factor_without_callback(12.0);
        const SpeakerRenderer renderer(scale_manager);
        QImage image = white_canvas(1200, 1200);
        QPainter painter(&image);
        // The view shows the part of the plan around the speaker.
        painter.translate(QPointF(600, 600) - position);
        renderer.draw_speakers(painter, one_speaker({{"position", {position.x(), position.y()}}}),
                               ZoneRecord(), QSet<QString>(), true);
        painter.end();
        // A 5 ft (60 unit) disc around the symbol.
        QVERIFY2(!is_white(image, 600 + 54, 600), "inside the coverage disc");
        QVERIFY2(is_white(image, 600 + 64, 600), "outside the coverage disc");
    }

    // These are the limits in plan units, applied after those in feet: at least 5, at most 500.
    // With 360 degrees, 50 ft * 12 = 600 is cut to 500.
    void coverage_world_radius_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("record");
        QTest::addColumn<double>("radius");
        QTest::newRow("1 ft at 1 px/ft raised to 5") << 1.0 << "{\"dispersion_angle\": 2}" << 5.0;
        QTest::newRow("50 ft at 12 px/ft limited to 500")
            << 12.0 << "{\"dispersion_angle\": 360}" << 500.0;
        // Ears at 11 ft are above the 9 ft default ceiling. Zero must stay zero, since raising it
        // to 5 would draw coverage where there is none.
        QTest::newRow("no coverage below the ears") << 12.0 << "{\"listener_height\": 11}" << 0.0;
    }
    void coverage_world_radius() {
        QFETCH(double, scale);
        QFETCH(QString, record);
        QFETCH(double, radius);
        ScaleManager scale_manager;
        scale_manager.set_scale_factor_without_callback(scale);
        QCOMPARE(SpeakerRenderer(scale_manager).coverage_radius_world(parse(record), ZoneRecord()),
                 radius);
    }

    void coverage_hidden_draws_only_symbols() {
        ScaleManager scale;
        const SpeakerRenderer renderer(scale);
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_speakers(painter, one_speaker({{"position", {100, 100}}}), ZoneRecord(),
                               QSet<QString>(), false);
        painter.end();
        // The probe is 30 units from the centre, past the symbol's rim.
        QVERIFY(is_white(image, 130, 100));
    }

    // In each row the canvas must stay untouched: a record without a usable position is skipped,
    // and the last two rows hold finite positions that lie outside the canvas.
    void odd_records_do_not_break_drawing_data() {
        QTest::addColumn<QString>("speakers");
        QTest::newRow("not a map") << "[1, 2, 3]";
        QTest::newRow("empty") << "{}";
        QTest::newRow("missing position") << "{\"a\": {\"id\": \"a\"}}";
        QTest::newRow("position text") << "{\"a\": {\"position\": \"10, 10\"}}";
        QTest::newRow("position too short") << "{\"a\": {\"position\": [10]}}";
        QTest::newRow("position non-finite") << "{\"a\": {\"position\": [NaN, Infinity]}}";
        QTest::newRow("record not an object") << "{\"a\": 5}";
        QTest::newRow("far away") << "{\"a\": {\"position\": [1e300, -1e300]}}";
        QTest::newRow("beyond coverage limit") << "{\"a\": {\"position\": [20000, 5]}}";
    }
    void odd_records_do_not_break_drawing() {
        QFETCH(QString, speakers);
        ScaleManager scale;
        const SpeakerRenderer renderer(scale);
        QImage image = white_canvas();
        QPainter painter(&image);
        // Selecting "a" and turning coverage on asks for disc, symbol and info box at once, so
        // each of them has to cope with the bad record.
        renderer.draw_speakers(painter, parse(speakers), ZoneRecord(), QStringLiteral("a"), true);
        painter.end();
        QImage white = white_canvas();
        QCOMPARE(image, white);
    }

    // The probes take the middle of the top edge, the middle of the left edge and an interior
    // point away from the box. The dark pixels are counted around the zone's centre, (200, 150),
    // where the text is drawn.
    void zone_outline_and_info_box() {
        ZoneRenderer renderer;
        const ZoneRecord zone(parse("{\"name\": \"Lobby\", \"ceiling_height\": 9.0, "
                                    "\"points\": [[20, 20], [380, 20], [380, 280], [20, 280]]}"));
        QImage image = white_canvas(400, 300);
        QPainter painter(&image);
        renderer.draw_zone(painter, zone);
        painter.end();
        QCOMPARE(image.pixel(200, 20), qRgb(0, 100, 0));
        QCOMPARE(image.pixel(20, 150), qRgb(0, 100, 0));
        QVERIFY(is_white(image, 60, 60)); // no fill
        int dark = 0;
        for (int x = 100; x < 300; ++x)
            for (int y = 110; y < 190; ++y)
                dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY(dark > 30);
        QCOMPARE(ZoneRenderer::info_text(zone),
                 QStringLiteral("Lobby\nCeiling: 9.0 ft\nTarget SPL: unknown dB"));
    }

    // Numbers keep the form they have in the JSON: the integer 12 prints as "12", the
    // floating-point 85.0 as "85.0". A missing, null or non-finite value prints as its
    // placeholder.
    void zone_info_text_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("text");
        QTest::newRow("all known")
            << "{\"name\": \"Bar\", \"ceiling_height\": 12, \"target_spl\": 85.0}"
            << "Bar\nCeiling: 12 ft\nTarget SPL: 85.0 dB";
        QTest::newRow("nothing known")
            << "{}"
            << "Unnamed Zone\nCeiling: unknown ft\nTarget SPL: unknown dB";
        QTest::newRow("non-finite")
            << "{\"name\": null, \"ceiling_height\": NaN, \"target_spl\": Infinity}"
            << "Unnamed Zone\nCeiling: unknown ft\nTarget SPL: unknown dB";
    }
    void zone_info_text() {
        QFETCH(QString, zone);
        QFETCH(QString, text);
        QCOMPARE(ZoneRenderer::info_text(ZoneRecord(parse(zone))), text);
    }

    // The edge runs along y = 20. Solid colour at both 18 and 21 means a line at least four pixels
    // wide.
    void zone_snapshot_outline_is_wider() {
        ZoneRenderer renderer;
        const ZoneRecord zone(parse("{\"points\": [[20, 20], [180, 20], [180, 180], [20, 180]]}"));
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_zone_for_snapshot(painter, zone);
        painter.end();
        QCOMPARE(image.pixel(100, 18), qRgb(0, 100, 0));
        QCOMPARE(image.pixel(100, 21), qRgb(0, 100, 0));
        QVERIFY(is_white(image, 100, 100)); // no information box
    }

    // None of these zones has a usable corner. Bounds and centre then come back empty, while the
    // dimensions come back as 0 x 0, so callers have to test the first two before use.
    void zone_without_points_draws_nothing_data() {
        QTest::addColumn<QString>("zone");
        QTest::newRow("no points") << "{}";
        QTest::newRow("empty points") << "{\"points\": []}";
        QTest::newRow("bad points") << "{\"points\": [[\"a\", 1], [NaN, 2]]}";
        QTest::newRow("not an object") << "[1, 2]";
    }
    void zone_without_points_draws_nothing() {
        QFETCH(QString, zone);
        ZoneRenderer renderer;
        const ZoneRecord record(parse(zone));
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_zone(painter, record);
        renderer.draw_zone_for_snapshot(painter, record);
        painter.end();
        QCOMPARE(image, white_canvas());
        QVERIFY(!ZoneRenderer::calculate_zone_bounds(record));
        QVERIFY(!ZoneRenderer::get_zone_center(record));
        QCOMPARE(ZoneRenderer::get_zone_dimensions(record), QSizeF(0, 0));
    }

    // Two corners enclose no area but still have bounds: 180 - 20 = 160 on both axes, with the
    // centre at (20 + 180) / 2 = 100.
    void zone_with_two_points_is_drawn_without_crash() {
        ZoneRenderer renderer;
        const ZoneRecord zone(parse("{\"points\": [[20, 20], [180, 180]]}"));
        QImage image = white_canvas();
        QPainter painter(&image);
        renderer.draw_zone(painter, zone);
        painter.end();
        QCOMPARE(ZoneRenderer::get_zone_dimensions(zone), QSizeF(160, 160));
        QCOMPARE(*ZoneRenderer::get_zone_center(zone), QPointF(100, 100));
    }

    void no_zone_message() {
        ZoneRenderer renderer;
        QImage image = white_canvas(400, 200);
        QPainter painter(&image);
        renderer.draw_no_zone_message(painter, image.rect());
        painter.end();
        int gray = 0;
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 200; ++y)
                gray += !is_white(image, x, y);
        QVERIFY(gray > 20);
        // A white corner shows that the message is text and not a filled background.
        QVERIFY(is_white(image, 10, 10));
    }
};

DZ_TEST_MAIN(TestSpeakerRenderer)
#include "tst_speaker_renderer.moc"
