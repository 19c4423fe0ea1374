/*
 * Exercises ObstructionDataManager: adding, updating, removing, selecting and loading obstruction
 * records, testing spots for collisions, finding the nearest obstruction and painting them.
 * Records are JSON objects kept per zone under their id, and a current zone has to be set before
 * one can be added or drawn. Stored radii are in inches, and a ScaleManager turns them into pixels
 * when a collision is tested or a picture is drawn. Drawing is checked by painting into a small
 * image and comparing single pixels with a colour that Qt blends in the same way.
 */
#include "core/geometry/scale_manager.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/obstruction_types.h"
#include "core/plotter/speaker_data_manager.h"
#include "support/test_env.h"

#include <QImage>
#include <QPainter>

using namespace divuzez;

namespace {

// For texts that must parse: value() throws on an empty result, so a typing mistake in a test's
// JSON stops that test instead of passing on an empty layout.
Json parse(const char* text) {
    return json_io::parse(text).value();
}

// Paints the current zone's obstructions on white and returns the picture.
QImage paint(const ObstructionDataManager& manager, bool selected_only = false) {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    manager.draw_obstructions(painter, selected_only);
    // Ends painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

} // namespace

class TestObstructionDataManager : public QObject {
    Q_OBJECT
private slots:
    // Pins the order of the table as well as its contents, since names and sizes are compared as
    // lists. The sizes are in feet, while the records made from them hold inches.
    void types_table() {
        QStringList names;
        QList<double> sizes;
        for (const ObstructionType& type : obstruction_types()) {
            names << type.name;
            sizes << dialog_initial_size_ft(type);
        }
        QCOMPARE(names,
                 QStringList({"Column", "Light", "HVAC", "Beam", "Fire Sprinkler", "Other"}));
        QCOMPARE(sizes, QList<double>({1.0, 0.5, 1.3, 1.0, 0.2, 2.0}));
        QVERIFY(!find_obstruction_type("Duct"));
        QCOMPARE(find_obstruction_type("HVAC")->color, QColor(100, 100, 255, 180));
    }

    void adding_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("override_inches");
        QTest::addColumn<double>("radius");
        // The override is in inches, so a dialog size in feet is multiplied by 12 first: 1.3 ft
        // for HVAC becomes 15.6.
        QTest::newRow("column at dialog size") << "Column" << 1.0 * 12 << 12.0;
        QTest::newRow("hvac at dialog size") << "HVAC" << 1.3 * 12 << 15.6;
        // An override that is not a positive number gives way to the type's own size. Light is 0.5
        // ft, so the radius is 0.5 * 12 = 6; the next rows give 2.0 * 12 = 24 for Other and 1.0 *
        // 12 = 12 for Beam.
        QTest::newRow("zero override") << "Light" << 0.0 << 6.0;
        QTest::newRow("negative override") << "Other" << -3.0 << 24.0;
        QTest::newRow("nan override") << "Beam" << qQNaN() << 12.0;
    }
    void adding() {
        QFETCH(QString, type);
        QFETCH(double, override_inches);
        QFETCH(double, radius);
        ScaleManager scale;
        ObstructionDataManager manager(&scale);
        manager.set_current_zone("z");
        const QString id = manager.add_obstruction(10, 20, type, override_inches);
        QVERIFY(!id.isEmpty());
        const Json& record = manager.obstructions()[id.toStdString()];
        QCOMPARE(record["type"], Json(type.toStdString()));
        QCOMPARE(record["radius"].get<double>(), radius);
        QCOMPARE(record["position"], Json::array({10.0, 20.0}));
        QCOMPARE(record["notes"], Json(""));
    }

    // Two separate refusals are covered, no current zone and a type name missing from the table,
    // and both answer with an empty id. The manager is built without a ScaleManager, which adding
    // does not need.
    void adding_needs_zone_and_known_type() {
        ObstructionDataManager manager(nullptr);
        QVERIFY(manager.add_obstruction(1, 1, "Column").isEmpty());
        QVERIFY(manager.set_current_zone("z"));
        // The result tells whether the zone changed, so setting the same zone twice gives false.
        QVERIFY(!manager.set_current_zone("z"));
        QVERIFY(manager.add_obstruction(1, 1, "Duct").isEmpty());
        // Looking at a zone or a refused obstruction leaves no entry behind.
        QCOMPARE(manager.zone_obstructions(), parse("{}"));
        QVERIFY(!manager.add_obstruction(1, 1, "Column").isEmpty());
        QCOMPARE(manager.zone_obstructions().at("z").size(), 1u);
    }

    void collision_uses_the_scale_in_force() {
        ScaleManager scale;
        ObstructionDataManager manager(&scale);
        manager.set_current_zone("z");
        const QString id = manager.add_obstruction(100, 100, "Column");
        // At 12 px per foot the column's 12 inch radius covers 12 px, and the tested radius of 1
        // brings the reach to 13. A distance of 12.5 collides, while exactly 13 does not, because
        // touching is allowed.
        QVERIFY(manager.check_collision(112.5, 100, 1));
        QVERIFY(!manager.check_collision(113, 100, 1));
        QCOMPARE(manager.check_speaker_placement(112.5, 100),
                 std::make_pair(false, QString("Collision with obstruction")));
        scale.set_scale_factor(24.0);
        // At 24 px per foot the same 12 inches cover 24 px, so the spot that was free a moment ago
        // now collides. Nothing in the record changed; the radius is converted at each check.
        QVERIFY(manager.check_collision(113, 100, 1));
        scale.set_scale_factor(12.0);
        manager.update_obstruction(id, "radius", 30);
        // The distance is 30 and the reach 30 + 1 = 31. With the former radius of 12 this spot
        // would be free.
        QVERIFY(manager.check_collision(130, 100, 1));
        // A radius that is not a positive number falls back to the type's default.
        manager.update_obstruction(id, "radius", 0);
        QVERIFY(manager.check_collision(112.5, 100, 1));
        manager.update_obstruction(id, "radius", "wide");
        // Text as a radius also counts as the default 12, so the reach is 13 again and the spot at
        // distance 13 is free.
        QVERIFY(!manager.check_collision(113, 100, 1));
    }

    // The minimum distance is given in inches and converted by the scale: 36 inches at 12 px per
    // foot are 36 px. The manager learns of speakers only through set_speaker_data_manager, and
    // both managers are set to the same zone here.
    void speaker_distance_check() {
        ScaleManager scale;
        SpeakerDataManager speakers;
        speakers.set_current_zone("z");
        speakers.add_speaker(100, 100);
        ObstructionDataManager manager(&scale);
        manager.set_current_zone("z");
        manager.set_speaker_data_manager(&speakers);
        QCOMPARE(manager.check_speaker_placement(135.9, 100, 1, 36.0).first, false);
        QCOMPARE(manager.check_speaker_placement(135.9, 100, 1, 36.0).second,
                 QString("Too close to another speaker"));
        // Exactly 36 px away is accepted; 35.9 above was not.
        QVERIFY(manager.check_speaker_placement(136, 100, 1, 36.0).first);
        // A speaker only 0.05 px from the tested spot is left out of the distance check, so the 36
        // inch minimum does not refuse this spot.
        QVERIFY(manager.check_speaker_placement(100.05, 100, 12, 36.0).first);
        QVERIFY(manager.check_speaker_placement(120, 100).first); // no minimum given
    }

    void nearest_obstruction() {
        ObstructionDataManager manager(nullptr);
        manager.set_current_zone("z");
        QVERIFY(manager.get_nearest_obstruction(0, 0).isEmpty());
        const QString first = manager.add_obstruction(10, 0, "Light");
        const QString second = manager.add_obstruction(-10, 0, "Light");
        manager.add_obstruction(50, 50, "Light");
        // The first two obstructions are both 10 away from the origin; on a tie the one added
        // first is returned.
        QCOMPARE(manager.get_nearest_obstruction(0, 0), first);
        QCOMPARE(manager.get_nearest_obstruction(-8, 0), second);
        // The optional third argument is the greatest distance allowed, and it is inclusive: 10.0
        // still finds an obstruction at distance 10, while 9.0 finds none.
        QCOMPARE(manager.get_nearest_obstruction(0, 0, 10.0), first);
        QVERIFY(manager.get_nearest_obstruction(0, 0, 9.0).isEmpty());
    }

    // An id is only good within the zone that holds it. From zone b the obstruction in zone a can
    // be neither selected, changed nor removed, although get_obstructions_for_zone still reads it.
    void selection_and_removal() {
        ObstructionDataManager manager(nullptr);
        manager.set_current_zone("a");
        const QString id = manager.add_obstruction(1, 1, "Beam");
        QVERIFY(manager.select_obstruction(id));
        QCOMPARE((*manager.get_selected_obstruction())["type"], Json("Beam"));
        manager.set_current_zone("b");
        QVERIFY(!manager.get_selected_obstruction());
        QVERIFY(!manager.select_obstruction(id));
        QVERIFY(!manager.remove_obstruction(id));
        QVERIFY(!manager.update_obstruction(id, "notes", "x"));
        QCOMPARE(manager.get_obstructions_for_zone("a").size(), size_t(1));
        manager.set_current_zone("a");
        // Selected again so that the last check means something: removing the selected obstruction
        // must also clear the selected id.
        manager.select_obstruction(id);
        QVERIFY(manager.remove_obstruction(id));
        QVERIFY(manager.selected_obstruction_id().isEmpty());
    }

    // A load replaces all zones but leaves the current zone as it was. Zone b, whose value is a
    // number instead of an object, is dropped, while an unfamiliar key inside a record, such as
    // vendor, is kept.
    void loading() {
        ObstructionDataManager manager(nullptr);
        manager.set_current_zone("a");
        manager.add_obstruction(1, 1, "Beam");
        QVERIFY(manager.load_obstructions(
            parse("{\"a\": {\"o\": {\"id\": \"o\", \"position\": [5, 5], \"type\": \"Light\", "
                  "\"radius\": 6.0, \"notes\": \"\", \"vendor\": \"x\"}}, \"b\": 3}")));
        QCOMPARE(manager.current_zone_id(), QString("a"));
        QCOMPARE(manager.obstructions()["o"]["vendor"], Json("x"));
        QVERIFY(!manager.zone_obstructions().contains("b"));
        // An empty layout returns false but still takes effect: the earlier obstructions are gone,
        // and the collision check below no longer finds the one at (5, 5).
        QVERIFY(!manager.load_obstructions(Json::object()));
        QCOMPARE(manager.zone_obstructions(), Json::object());
        QCOMPARE(manager.obstructions(), Json::object());
        QVERIFY(!manager.check_collision(5, 5, 1));
    }

    // The three records have no position, a text coordinate and an infinite one. They must be
    // passed over by every reader here, not treated as if they stood at zero.
    void odd_records_are_skipped() {
        ObstructionDataManager manager(nullptr);
        manager.load_obstructions(parse("{\"z\": {\"a\": {\"type\": \"Column\"},"
                                        " \"b\": {\"position\": [\"x\", 1], \"type\": \"Column\"},"
                                        " \"c\": {\"position\": [Infinity, 1]}}}"));
        manager.set_current_zone("z");
        // The radius of 1000 would reach anything placed near the origin, so a missing position
        // read as (0, 0) would show up here.
        QVERIFY(!manager.check_collision(0, 0, 1000));
        QVERIFY(manager.get_nearest_obstruction(0, 0).isEmpty());
        const QImage image = paint(manager);
        // This is where record b would be painted if its text coordinate were read as 0.
        QCOMPARE(image.pixelColor(0, 1), QColor(Qt::white));
    }

    void drawing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("stroke");
        QTest::newRow("column") << "Column" << false << QColor(150, 150, 150);
        QTest::newRow("hvac") << "HVAC" << false << QColor(100, 100, 255);
        QTest::newRow("selected") << "Light" << true << QColor(255, 140, 0);
        // A type missing from the table is still drawn, in black, though add_obstruction would
        // refuse it. It can only get in through a load.
        QTest::newRow("unknown type") << "Duct" << false << QColor(Qt::black);
    }
    void drawing() {
        QFETCH(QString, type);
        QFETCH(bool, selected);
        QFETCH(QColor, stroke);
        ScaleManager scale; // 12 px per foot: a 24-inch radius is 24 px
        ObstructionDataManager manager(&scale);
        Json layout = parse("{\"z\": {\"o\": {\"id\": \"o\", \"position\": [100.7, 100.2], "
                            "\"radius\": 24, \"notes\": \"\"}}}");
        // The type is put in after parsing, so one layout text serves all rows.
        layout["z"]["o"]["type"] = type.toStdString();
        manager.load_obstructions(layout);
        manager.set_current_zone("z");
        if (selected)
            manager.select_obstruction("o");
        const QImage image = paint(manager);
        // The fill is the outline colour at alpha 180. Letting Qt blend it over white in a
        // one-pixel image of the same format gives the expected value with the same rounding as
        // the real picture.
        QColor fill = stroke;
        fill.setAlpha(180);
        QImage expected(1, 1, QImage::Format_ARGB32);
        expected.fill(Qt::white);
        QPainter blend(&expected);
        blend.fillRect(0, 0, 1, 1, fill);
        blend.end();
        // Inside the circle, away from the mark: the fill over white.
        QCOMPARE(image.pixelColor(100 + 5, 100 + 15), expected.pixelColor(0, 0));
        // Outside the circle: untouched.
        QCOMPARE(image.pixelColor(100 + 30, 100), QColor(Qt::white));
        // With selected_only set, the same pixel is filled only in the row that selected the
        // obstruction; in the others it stays white.
        QCOMPARE(paint(manager, true).pixelColor(105, 115),
                 selected ? expected.pixelColor(0, 0) : QColor(Qt::white));
    }

    void column_mark_is_a_plus() {
        ScaleManager scale;
        ObstructionDataManager manager(&scale);
        manager.set_current_zone("z");
        manager.add_obstruction(100, 100, "Column", 24);
        const QImage image = paint(manager);
        // The reference pixel is inside the circle, about 16 px from the centre with a radius of
        // 24, and off both the axes and the diagonals, so neither kind of mark can cover it.
        const QColor fill_only = image.pixelColor(105, 115);
        // The plus runs 12 px each way through the centre; the X does not.
        QVERIFY(image.pixelColor(110, 100) != fill_only);
        QVERIFY(image.pixelColor(100, 110) != fill_only);
        // A point on the diagonal, where an X would have left its colour.
        QCOMPARE(image.pixelColor(106, 106), fill_only);
    }
};

DZ_TEST_MAIN(TestObstructionDataManager)
#include "tst_obstruction_data_manager.moc"
