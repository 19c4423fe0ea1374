/*
 * Checks the zones view through its public interface, with a fresh fixture in each test supplying
 * the view, storage, scale and canvas. Tests either place records directly with the fixture or
 * store a project section, load it and have the view show it. They then compare the zone records,
 * the report copy and the signals. Two rules run through them: a user's edit emits
 * `zones_modified`, while a rescale, reload or view reset does not, and damaged or incomplete
 * project data is tolerated instead of dropped.
 */
#include "support/dialog_script.h"
#include "zones_fixture.h"

#include "core/floorplan/background_manager.h"
#include "core/persistence/project_document.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::square;
using divuzez::test::zone_with;
using divuzez::test::ZonesFixture;

namespace {

// Stores and opens a project whose zones section is `section`, as the window
// opens one.
void open_project(ZonesFixture& f, const Json& section) {
    // The id 4300 ties three steps together: the document is saved under it, loaded by it, and the
    // floor plan test puts its picture in that project's assets folder. Loading does not fill the
    // view here; callers still call `show_design()`.
    ProjectDocument document;
    document.set("id", 4300);
    document.set("name", "Section");
    document.set("zones_data", section);
    QVERIFY(f.storage->save_project(document));
    QVERIFY(f.manager->load_project(4300));
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in `_data` first to
// build the rows for its namesake. A new test must be declared here to run.
class TestZonesView : public QObject {
    Q_OBJECT

private slots:
    void rectangle_zone_placement_data();
    void rectangle_zone_placement();
    void rectangle_zone_records();
    void uncalibrated_question_cancelled_changes_nothing();
    void zones_created_in_one_second_get_distinct_ids();
    void update_zone_refuses_bad_indexes();
    void report_copy_recomputes_areas_and_names();
    void scale_change_recomputes_areas();
    void reading_sections_data();
    void reading_sections();
    void missing_floorplan_falls_back_to_project_copy();
    void missing_floorplan_keeps_its_path();
    void clear_all_resets_only_the_view();
    void edits_and_reloads_are_told_apart();
};

// Column names and types must match the `QFETCH` calls in the test. Without a plan the first zone
// starts at (50, 50).
void TestZonesView::rectangle_zone_placement_data() {
    QTest::addColumn<QList<QPolygonF>>("existing");
    QTest::addColumn<bool>("with_plan");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("empty canvas") << QList<QPolygonF>{} << false << QPointF(50, 50);
    // The x value depends on the size of the plan picture, so replacing restaurant.png with one of
    // another width changes it.
    QTest::newRow("right of the floor plan") << QList<QPolygonF>{} << true << QPointF(1710, 50);
    // The existing outline covers exactly the spot a 10 by 20 zone would take at (50, 50). The new
    // one lands 150 pixels further right, at x = 200, leaving 30 pixels clear of the old right
    // edge at 170.
    QTest::newRow("first attempt moves right")
        << QList<QPolygonF>{QPolygonF(
               {QPointF(50, 50), QPointF(170, 50), QPointF(170, 290), QPointF(50, 290)})}
        << false << QPointF(200, 50);
}

void TestZonesView::rectangle_zone_placement() {
    QFETCH(QList<QPolygonF>, existing);
    QFETCH(bool, with_plan);
    QFETCH(QPointF, origin);
    ZonesFixture f;
    if (with_plan) {
        QVERIFY(f.load_plan(divuzez::test::floorplan("restaurant.png")));
    }
    QList<ZoneRecord> zones;
    for (const QPolygonF& outline : existing) {
        zones << zone_with(outline);
    }
    f.set_zones(zones);
    // The scale is left uncalibrated, so creating a zone first raises a question. Its answer has
    // to be scripted before the call.
    DialogScript dialogs;
    dialogs.answer("Add Zone");
    const int index = f.view->create_rectangle_zone({{"length", 10.0}, {"width", 20.0}});
    // The new zone is appended, so its index equals the number of zones before it.
    QCOMPARE(index, int(existing.size()));
    const QPolygonF outline = f.view->zones()[index].points();
    QCOMPARE(outline.first(), origin);
    // Point 2 is the corner opposite the origin. At the default 12 pixels per unit, length 10
    // gives 120 and width 20 gives 240.
    QCOMPARE(outline[2], origin + QPointF(120, 240));
    QCOMPARE(f.view->selected_zone_index(), std::optional<int>(index));
}

void TestZonesView::rectangle_zone_records() {
    ZonesFixture f;
    // Setting a scale counts as calibrating, so no dialog script is needed here. At 10 pixels per
    // unit, 10.5 by 3 becomes 105 by 30 pixels, hence corners from (50, 50) to (155, 80) and an
    // area of 31.5.
    f.scale().set_scale_factor(10.0);
    const int indoor = f.view->create_rectangle_zone({{"name", "Bar"},
                                                      {"environment_type", "enclosed"},
                                                      {"length", 10.5},
                                                      {"width", 3.0},
                                                      {"ceiling_height", 12.0},
                                                      {"target_spl", 80.0},
                                                      {"notes", "not copied"}});
    const int outdoor = f.view->create_rectangle_zone(
        {{"name", "Patio"}, {"environment_type", "outdoor"}, {"length", 4.0}, {"width", 5.0}});
    const Json bar = f.view->zones()[indoor].json();
    // Comparing the serialised text catches missing or extra keys, such as the passed `notes`, and
    // also tells 50.0 from 50. The id is generated, so it is taken from the record itself and only
    // its type is checked, below.
    QCOMPARE(
        QString::fromStdString(bar.dump()),
        QString::fromStdString(Json{
            {"id", bar.at("id")},
            {"name", "Bar"},
            {"room_name", ""},
            {"environment_type", "enclosed"},
            {"target_spl", 80.0},
            {"points", Json::array({{50.0, 50.0}, {155.0, 50.0}, {155.0, 80.0}, {50.0, 80.0}})},
            {"color_index", 0},
            {"length", 10.5},
            {"width", 3.0},
            {"area", 31.5},
            {"ceiling_height",
             12.0}}.dump()));
    QVERIFY(bar.at("id").is_number_integer());
    const ZoneRecord patio = f.view->zones()[outdoor];
    // No ceiling height was given for the outdoor zone, and none may be filled in.
    QVERIFY(!patio.contains("ceiling_height"));
    QCOMPARE(patio.color_index_or(-1), 1);
    QCOMPARE(patio.area(), std::optional<double>(20.0));
}

void TestZonesView::uncalibrated_question_cancelled_changes_nothing() {
    ZonesFixture f;
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    DialogScript dialogs;
    dialogs.answer("Cancel");
    // Cancelling yields -1 in place of an index, leaves the list empty and emits no modification.
    QCOMPARE(f.view->create_rectangle_zone({{"name", "Hall"}}), -1);
    QCOMPARE(dialogs.titles(), QStringList{"Scale Not Calibrated"});
    QVERIFY(f.view->zones().isEmpty());
    QCOMPARE(modified.count(), 0);
}

void TestZonesView::zones_created_in_one_second_get_distinct_ids() {
    ZonesFixture f;
    f.scale().set_scale_factor(10.0);
    // An existing zone takes the current second as its id, so ids drawn from the clock would
    // collide with it as well as with each other. Three zones must still give three different ids.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    ZoneRecord taken = zone_with(square(900, 900, 10));
    taken.set("id", now);
    f.set_zones({taken});
    f.view->create_rectangle_zone({{"name", "A"}});
    f.view->create_rectangle_zone({{"name", "B"}});
    QSet<QString> ids;
    for (const ZoneRecord& zone : f.view->zones()) {
        ids.insert(zone.id_text());
    }
    QCOMPARE(ids.size(), 3);
}

void TestZonesView::update_zone_refuses_bad_indexes() {
    ZonesFixture f;
    f.set_zones({zone_with(square(0, 0, 10), "One")});
    // The spy is attached after the zone is set up, so it counts only the updates. With one zone,
    // 1 is just past the end and -1 lies before the start; both are refused silently, leaving one
    // signal from the accepted call.
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    QVERIFY(!f.view->update_zone(1, {{"name", "x"}}));
    QVERIFY(!f.view->update_zone(-1, {{"name", "x"}}));
    QVERIFY(f.view->update_zone(0, {{"name", "Two"}, {"listener_height", 4.0}}));
    QCOMPARE(f.view->zones()[0].name_or({}), QStringLiteral("Two"));
    QCOMPARE(f.view->zones()[0].listener_height_or(0), 4.0);
    QCOMPARE(modified.count(), 1);
}

void TestZonesView::report_copy_recomputes_areas_and_names() {
    ZonesFixture f;
    ZoneRecord first = zone_with(square(0, 0, 120), "First");
    // A deliberately stale area: the 120 pixel square at scale 12 is 10 by 10, so the copy must
    // say 100 while the live record keeps 1.
    first.set_area(1.0);
    ZoneRecord third = zone_with(square(200, 0, 12));
    f.set_zones({first, zone_with(square(400, 0, 24), "Second"), third});
    const ZonesData copy = f.view->get_zones_data();
    QCOMPARE(copy.zones()[0].area(), std::optional<double>(100.0));
    // The fallback name counts from one, so the unnamed record at index 2 becomes "Zone 3" in the
    // copy only.
    QCOMPARE(copy.zones()[2].name_or({}), QStringLiteral("Zone 3"));
    QCOMPARE(copy.scale_factor_or(0), 12.0);
    // The live records are untouched.
    QCOMPARE(f.view->zones()[0].area(), std::optional<double>(1.0));
    QVERIFY(!f.view->zones()[2].contains("name"));
}

void TestZonesView::scale_change_recomputes_areas() {
    ZonesFixture f;
    f.set_zones({zone_with(square(0, 0, 240)), zone_with(QPolygonF({QPointF(0, 0)}))});
    QSignalSpy refreshed(f.view.get(), &ZonesView::zones_refreshed);
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    // At 24 pixels per unit the 240 pixel square measures 10 by 10, giving 100. The single-point
    // zone encloses nothing and must gain no `area` key.
    QVERIFY(f.scale().set_scale_factor(24.0));
    QCOMPARE(f.view->zones()[0].area(), std::optional<double>(100.0));
    QVERIFY(!f.view->zones()[1].contains("area"));
    QVERIFY(refreshed.count() > 0);
    QCOMPARE(modified.count(), 0);
}

void TestZonesView::reading_sections_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("zones");
    QTest::newRow("zones and scale")
        << R"({"scale_factor": 16.0, "zones": [{"name": "A", "points": [[0,0],[10,0],[0,10]]}]})"
        << 16.0 << 1;
    // In this and the next rows, a scale that is not a positive number leaves the default 12 in
    // force.
    QTest::newRow("zero scale ignored") << R"({"scale_factor": 0, "zones": []})" << 12.0 << 0;
    QTest::newRow("negative scale ignored") << R"({"scale_factor": -4.5})" << 12.0 << 0;
    QTest::newRow("text scale ignored") << R"({"scale_factor": "20"})" << 12.0 << 0;
    QTest::newRow("zones not a list") << R"({"zones": {"a": 1}})" << 12.0 << 0;
    // Neither a text coordinate, NaN, a bare number nor a huge value may cost a zone its place.
    // NaN is not standard JSON, so the parser has to accept it for this row to run.
    QTest::newRow("odd points kept for writing back")
        << R"({"zones": [{"points": [["x", 1], [NaN, 2], 7]}, {"points": [[1e300, 1e300], [0,0], [5, 0]]}]})"
        << 12.0 << 2;
}

void TestZonesView::reading_sections() {
    QFETCH(QString, section);
    QFETCH(double, scale);
    QFETCH(int, zones);
    ZonesFixture f;
    const std::optional<Json> data = json_io::parse(section.toStdString());
    QVERIFY(data.has_value());
    open_project(f, *data);
    // Attached after loading, so the one expected signal comes from `show_design()`, even for a
    // section without zones.
    QSignalSpy structure(f.view.get(), &ZonesView::zones_structure_changed);
    QVERIFY(f.view->show_design());
    QCOMPARE(f.scale().get_scale_factor(), scale);
    QCOMPARE(int(f.view->zones().size()), zones);
    QCOMPARE(structure.count(), 1);
    // Odd content is painted, fitted and written without trouble.
    f.view->fit_to_view();
    QVERIFY(!f.view->grab().isNull());
    // The outgoing data holds as many zones as were read, so unusable points do not make a record
    // vanish on saving.
    QCOMPARE(f.view->get_zones_data().zones().size(), zones);
}

void TestZonesView::missing_floorplan_falls_back_to_project_copy() {
    ZonesFixture f;
    const QString assets = f.storage->get_project_assets_dir(4300);
    // `QFile::copy` neither creates folders nor overwrites, so the assets folder must already
    // exist and hold no background.jpg. The copy is made before the design is shown, since that is
    // when the fallback is looked for.
    QVERIFY(QFile::copy(divuzez::test::floorplan("restaurant.png"), assets + "/background.jpg"));
    open_project(f, {{"background_path", "/nowhere/Plan.JPG"}, {"zones", Json::array()}});
    QVERIFY(f.view->show_design());
    QVERIFY(f.view->background_manager().has_background());
    // The project keeps naming its plan as it did.
    QCOMPARE(f.view->get_zones_data().background_path(),
             std::optional<QString>("/nowhere/Plan.JPG"));
}

void TestZonesView::missing_floorplan_keeps_its_path() {
    ZonesFixture f;
    // With no copy in the assets folder, the plan stays absent, yet its path survives and the
    // zone, which has no points at all, is still loaded.
    open_project(f, {{"background_path", "/nowhere/plan.png"},
                     {"zones", Json::array({Json{{"name", "Kept"}}})}});
    QVERIFY(f.view->show_design());
    QVERIFY(!f.view->background_manager().has_background());
    QCOMPARE(f.view->get_zones_data().background_path(),
             std::optional<QString>("/nowhere/plan.png"));
    QCOMPARE(f.view->zones().size(), 1);
}

void TestZonesView::clear_all_resets_only_the_view() {
    ZonesFixture f;
    QVERIFY(f.load_plan(divuzez::test::floorplan("restaurant.png")));
    f.set_zones({zone_with(square(0, 0, 10))});
    f.scale().set_scale_factor(16.0);
    f.canvas().set_zoom_factor(2.0);
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    // Counted after the setup but before selecting, so neither the selection nor the reset may add
    // an undo step.
    const int steps = f.design().undo_stack().count();
    f.view->set_selected_zone_index(0);
    QVERIFY(f.view->clear_all());
    QCOMPARE(f.canvas().zoom_factor(), 1.0);
    QCOMPARE(f.view->selected_zone_index(), std::nullopt);
    QCOMPARE(modified.count(), 0);
    // Only the view was reset: the design and its plan are as they were.
    QVERIFY(f.view->background_manager().has_background());
    QCOMPARE(f.view->zones().size(), 1);
    QCOMPARE(f.scale().get_scale_factor(), 16.0);
    QCOMPARE(f.design().undo_stack().count(), steps);
}

void TestZonesView::edits_and_reloads_are_told_apart() {
    ZonesFixture f;
    f.set_zones({zone_with(square(0, 0, 100))});
    QSignalSpy modified(f.view.get(), &ZonesView::zones_modified);
    QSignalSpy refreshed(f.view.get(), &ZonesView::zones_refreshed);
    f.view->set_selected_zone_index(0);
    QVERIFY(f.view->delete_selected_zone());
    QCOMPARE(modified.count(), 1);
    // The deletion leaves nothing selected to delete, so a second call reports false.
    QVERIFY(!f.view->delete_selected_zone());
    // Drops refreshes caused by the deletion so that the count below belongs to the reload alone.
    // `modified` is not cleared: it must stay at 1.
    refreshed.clear();
    QVERIFY(f.view->show_design());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(refreshed.count(), 1);
}

// The moc include that follows is required because a `Q_OBJECT` class is defined in this source
// file rather than in a header.
DZ_TEST_MAIN(TestZonesView)
#include "tst_zones_view.moc"
