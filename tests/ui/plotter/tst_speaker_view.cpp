/*
 * Drives a SpeakerView with synthetic clicks, drags and key presses, then reads the outcome back
 * from the stored speakers and obstructions, the selection, the signals and the undo history. Most
 * tests start from a PlotterViewFixture, which supplies a view whose current zone has the id 7.
 * Signal spies are attached before the gesture they observe, because a spy holds nothing that was
 * emitted earlier. Views and documents are built inside the test that uses them, so no test
 * depends on another.
 */
#include "core/plotter/auto_layout_manager.h"
#include "core/plotter/json_fields.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/rendering/coverage_manager.h"
#include "core/rendering/heatmap_renderer.h"
#include "support/test_env.h"
#include "ui/plotter/mouse_handler.h"
#include "ui/plotter/placement_manager.h"

#include "plotter_fixture.h"

using namespace divuzez;
using divuzez::test::PlotterViewFixture;

namespace {

// Gives (-1, -1) both for an unknown id and for a record without a readable position. The tests
// expect non-negative coordinates, so a missing speaker fails the comparison.
QPointF position_of(const SpeakerDataManager& speakers, const QString& id) {
    const Json* record = speakers.get_speaker(id);
    return record ? json_fields::position(*record).value_or(QPointF(-1, -1)) : QPointF(-1, -1);
}

} // namespace

// QtTest runs the private slots as separate tests. A slot ending in _data is not a test itself: it
// fills the table for the slot of the same name without the suffix, which then runs once per row.
class TestSpeakerView : public QObject {
    Q_OBJECT

private slots:
    // Setting a zone with the id already on show is a refresh: zoom and selection survive while
    // the new record is taken over. Another id drops the selection.
    void reselecting_the_current_zone_keeps_view_and_selection() {
        PlotterViewFixture f;
        const QString id = f.add_speaker(100, 100);
        f.view->viewport()->set_scale_factor(2.5);
        QCOMPARE(f.view->selected_speaker_id(), id);

        ZoneRecord fresh = test::rectangle_zone();
        fresh.set("name", "Renamed");
        f.view->set_current_zone(fresh);
        QCOMPARE(f.view->selected_speaker_id(), id);
        QCOMPARE(f.view->viewport()->scale_factor(), 2.5);
        QVERIFY(f.view->current_zone()->same_record(fresh));

        f.view->set_current_zone(test::rectangle_zone(8));
        QVERIFY(f.view->selected_speaker_ids().isEmpty());
        QCOMPARE(f.speakers().get_speaker_count(), 0);
    }

    void placement_click_places_one_speaker_and_ends_the_mode() {
        PlotterViewFixture f;
        QSignalSpy changed(f.view.get(), &SpeakerView::speaker_layout_changed);
        QSignalSpy status(f.view.get(), &SpeakerView::status_message);
        QVERIFY(f.view->start_speaker_placement(&f.profile));
        f.click(QPoint(150, 120));
        QCOMPARE(f.speakers().get_speaker_count(), 1);
        // The placed speaker is also the selected one. It stands exactly at the click because
        // fixture pixels map one to one to layout positions.
        QCOMPARE(position_of(f.speakers(), f.view->selected_speaker_id()), QPointF(150, 120));
        QVERIFY(!f.view->placement_mode());
        QVERIFY(changed.count() >= 1);
        QCOMPARE(status.last().first().toString(), QStringLiteral("Speaker placed"));
        QCOMPARE(f.history().undoText(), QStringLiteral("Place Speaker"));

        // A second click only selects: placement is one speaker per activation.
        f.click(QPoint(300, 300));
        QCOMPARE(f.speakers().get_speaker_count(), 1);
    }

    // Builds the view by hand because the fixture would give it a zone. The locals are declared in
    // order of dependence, so the view is destroyed before the document, and the document before
    // the scale.
    void placement_needs_a_zone() {
        ScaleManager scale;
        DesignDocument design(scale);
        SpeakerView view(design);
        const SpeakerProfile profile = test::ceiling_profile();
        QSignalSpy status(&view, &SpeakerView::status_message);
        QVERIFY(!view.start_speaker_placement(&profile));
        QCOMPARE(status.last().first().toString(), QStringLiteral("No zone selected"));
        QVERIFY(!view.start_obstruction_placement(QStringLiteral("Column")));
    }

    // A refused click reports the obstruction as picked and leaves placement mode on, so the user
    // can try another point. The click lies 5 px from the column's centre, which still counts as a
    // hit.
    void placement_on_an_obstruction_is_refused_and_picks_it() {
        PlotterViewFixture f;
        const QString column =
            f.view->obstruction_manager()->add_obstruction(200, 200, QStringLiteral("Column"));
        QSignalSpy status(f.view.get(), &SpeakerView::status_message);
        QSignalSpy picked(f.view.get(), &SpeakerView::obstruction_selected);
        QVERIFY(f.view->start_speaker_placement(&f.profile));
        f.click(QPoint(205, 200));
        QCOMPARE(f.speakers().get_speaker_count(), 0);
        // Searches all messages instead of reading the last, since picking the obstruction may
        // send one of its own.
        QVERIFY(status.contains(
            QVariantList{QStringLiteral("Cannot place speaker: Collision with obstruction")}));
        QCOMPARE(picked.last().first().toString(), column);
        QVERIFY(f.view->placement_mode());
    }

    void snapped_point_outside_the_zone_cancels() {
        PlotterViewFixture f;
        f.view->set_grid_snapping_enabled(true);
        f.view->set_speaker_profile(&f.profile); // grid pitch 91.8 px
        QSignalSpy status(f.view.get(), &SpeakerView::status_message);
        QVERIFY(f.view->start_speaker_placement(&f.profile));
        // The nearest grid point to (595, 10) is (642.6, 0), outside the zone.
        f.click(QPoint(595, 10));
        QCOMPARE(f.speakers().get_speaker_count(), 0);
        // Unlike a collision with an obstruction, a snapped point outside the zone ends the mode.
        QVERIFY(!f.view->placement_mode());
        QCOMPARE(status.last().first().toString(), QStringLiteral("Placement cancelled"));
    }

    // Goes through the placement manager because the size is an argument there. The 18.0 must
    // arrive unchanged as the record's radius, and the placed obstruction becomes the selected
    // one.
    void obstruction_placement_uses_the_chosen_size() {
        PlotterViewFixture f;
        QSignalSpy changed(f.view.get(), &SpeakerView::obstruction_layout_changed);
        QVERIFY(
            f.view->placement_manager()->start_obstruction_placement(QStringLiteral("HVAC"), 18.0));
        f.click(QPoint(300, 200));
        const Json* placed = f.view->obstruction_manager()->get_selected_obstruction();
        QVERIFY(placed);
        QCOMPARE((*placed)["radius"].get<double>(), 18.0);
        QVERIFY(!f.view->placing_obstruction());
        QCOMPARE(changed.count(), 1);
    }

    // The letters stand for speakers at a (100, 100), b (300, 100) and c (500, 300), with a
    // selected before the gesture. Expected names are in alphabetical order because the test sorts
    // what it reads.
    void clicks_and_bands_select_speakers_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("click") << "click" << QStringList{"b"};
        QTest::newRow("ctrl adds") << "ctrl" << QStringList{"a", "b"};
        QTest::newRow("ctrl removes") << "ctrl-twice" << QStringList{"a"};
        // The band is 5 px wide but 40 px high, and one long side is enough to make it a band.
        // With both sides 5 px, as in the next row, it is a click on an empty spot and clears the
        // selection.
        QTest::newRow("thin band selects") << "band-5x40" << QStringList{"a"};
        QTest::newRow("tiny band is a click") << "band-5x5" << QStringList{};
        QTest::newRow("shift band adds") << "shift-band" << QStringList{"a", "c"};
    }
    void clicks_and_bands_select_speakers() {
        QFETCH(QString, gesture);
        QFETCH(QStringList, expected);
        PlotterViewFixture f;
        QMap<QString, QString> names;
        names[f.add_speaker(100, 100)] = "a";
        names[f.add_speaker(300, 100)] = "b";
        names[f.add_speaker(500, 300)] = "c";
        // Resets the selection to a alone, since adding a speaker selects it.
        f.view->set_selected_speaker_id(names.key("a"));

        if (gesture == "click") {
            f.click(QPoint(302, 101));
        } else if (gesture == "ctrl") {
            f.click(QPoint(300, 100), Qt::ControlModifier);
        } else if (gesture == "ctrl-twice") {
            f.click(QPoint(300, 100), Qt::ControlModifier);
            // Meta toggles just as Control does. Qt swaps the two on macOS, so accepting both
            // covers the physical Control and Command keys there.
            f.click(QPoint(300, 100), Qt::MetaModifier);
        } else if (gesture == "band-5x40") {
            f.drag(QPoint(98, 80), QPoint(103, 120));
        } else if (gesture == "band-5x5") {
            f.drag(QPoint(200, 200), QPoint(205, 205));
        } else if (gesture == "shift-band") {
            f.drag(QPoint(480, 280), QPoint(520, 320), Qt::ShiftModifier);
        }
        QStringList selected;
        for (const QString& id : f.view->selected_speaker_ids())
            selected << names.value(id);
        selected.sort();
        QCOMPARE(selected, expected);
    }

    // The click is 1 px from the second speaker and 3 px from the first, yet the first wins: the
    // order of adding decides between overlapping symbols, not the distance.
    void overlapping_symbols_hit_the_earlier_speaker() {
        PlotterViewFixture f;
        const QString first = f.add_speaker(100, 100);
        f.add_speaker(104, 100);
        f.click(QPoint(103, 100));
        QCOMPARE(f.view->selected_speaker_id(), first);
    }

    // A drag step that breaks a rule leaves the speaker at the last accepted position. A whole
    // drag counts as one layout change and one undo step, however many moves it contains.
    void dragging_speakers_stays_in_the_zone_and_clear_of_obstructions() {
        PlotterViewFixture f;
        const QString id = f.add_speaker(100, 100);
        QSignalSpy changed(f.view.get(), &SpeakerView::speaker_layout_changed);
        // Each drag passes its midpoint first; the last step leaves the zone.
        f.drag(QPoint(100, 100), QPoint(700, 100));
        QCOMPARE(position_of(f.speakers(), id), QPointF(400, 100));
        QCOMPARE(changed.count(), 1);

        f.view->obstruction_manager()->add_obstruction(300, 100, QStringLiteral("Column"));
        f.drag(QPoint(400, 100), QPoint(305, 100)); // the last step lands on the column
        // Halfway from 400 to 305 is 352.5, rounded to 353. That is still clear of the column at
        // 300, while 305 is not.
        QCOMPARE(position_of(f.speakers(), id), QPointF(353, 100));
        f.drag(QPoint(353, 100), QPoint(250, 300));
        QCOMPARE(position_of(f.speakers(), id), QPointF(250, 300));

        QCOMPARE(changed.count(), 3);
        // Three drags give three entries, so the fixture's add_speaker and the direct
        // add_obstruction put nothing on the history.
        QCOMPARE(f.history().count(), 3);

        // A press and release without movement changes nothing.
        f.click(QPoint(250, 300));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(f.history().count(), 3);
    }

    // The press is 10 px right of the centre, yet the drag ends with the centre at exactly (700,
    // 500): the obstruction jumps to the pointer and the grab offset is not kept.
    void dragging_an_obstruction_may_leave_the_zone() {
        PlotterViewFixture f;
        const QString id =
            f.view->obstruction_manager()->add_obstruction(100, 100, QStringLiteral("Light"));
        QSignalSpy changed(f.view.get(), &SpeakerView::obstruction_layout_changed);
        f.drag(QPoint(110, 100), QPoint(700, 500));
        const Json record =
            f.view->obstruction_manager()->get_obstructions_for_zone("7")[id.toStdString()];
        QCOMPARE(json_fields::position(record), std::optional<QPointF>(QPointF(700, 500)));
        QCOMPARE(changed.count(), 1);
    }

    void delete_keys_remove_the_selection() {
        PlotterViewFixture f;
        const QString id = f.add_speaker(100, 100);
        f.add_speaker(200, 100);
        f.view->set_selected_speaker_id(QString());
        QTest::keyClick(f.view.get(), Qt::Key_Delete);
        QCOMPARE(f.speakers().get_speaker_count(), 2);
        QVERIFY(!f.history().canUndo()); // nothing selected: nothing done

        f.view->set_selected_speaker_id(id);
        QSignalSpy changed(f.view.get(), &SpeakerView::speaker_layout_changed);
        QTest::keyClick(f.view.get(), Qt::Key_Backspace);
        QCOMPARE(f.speakers().get_speaker_count(), 1);
        QCOMPARE(changed.count(), 1);

        QCOMPARE(f.history().undoText(), QStringLiteral("Delete Speaker"));
        f.history().undo();
        QCOMPARE(f.speakers().get_speaker_count(), 2);
        // Undo brings the speaker back under its old id, not as a new record.
        QVERIFY(f.speakers().get_speaker(id) != nullptr);
    }

    void escape_cancels_a_placement() {
        PlotterViewFixture f;
        QVERIFY(f.view->start_speaker_placement(&f.profile));
        QTest::keyClick(f.view.get(), Qt::Key_Escape);
        QVERIFY(!f.view->placement_mode());
        f.click(QPoint(150, 150));
        QCOMPARE(f.speakers().get_speaker_count(), 0);
    }

    void viz_mode_chooses_circles_or_heatmap_data() {
        QTest::addColumn<CoverageDisplay>("mode");
        QTest::addColumn<bool>("circles");
        QTest::addColumn<bool>("heatmap");
        QTest::newRow("circles") << CoverageDisplay::Circles << true << false;
        QTest::newRow("heatmap") << CoverageDisplay::Heatmap << false << true;
        QTest::newRow("sound level") << CoverageDisplay::Spl << false << false;
        QTest::newRow("hidden") << CoverageDisplay::Hidden << false << false;
    }
    void viz_mode_chooses_circles_or_heatmap() {
        QFETCH(CoverageDisplay, mode);
        QFETCH(bool, circles);
        QFETCH(bool, heatmap);
        PlotterViewFixture f;
        f.view->set_viz_mode(mode);
        QCOMPARE(f.view->show_coverage(), circles);
        QCOMPARE(f.view->heatmap_renderer().is_enabled(), heatmap);
    }

    void auto_layout_replaces_the_zone_speakers() {
        PlotterViewFixture f;
        AutoLayoutManager layout(&f.view->acoustic_grid_manager());
        f.view->set_auto_layout_manager(&layout);
        f.add_speaker(10, 10);
        f.view->set_grid_type(QStringLiteral("hex"));
        f.view->run_auto_layout(f.zone, &f.profile, 15.0, QStringLiteral("bbox"));
        const auto [count, spacing] =
            layout.preview_layout(&f.zone, &f.profile, "hex", 15.0, "bbox");
        // With a count of 1 the next check could not tell a new layout from the speaker added by
        // hand. Keeping that speaker beside the new ones would give count + 1.
        QVERIFY(count > 1);
        QCOMPARE(f.speakers().get_speaker_count(), count);
        QVERIFY(!f.view->selected_speaker_id().isEmpty());
    }

    void paints_every_layer_without_a_zone_or_with_odd_records() {
        PlotterViewFixture f;
        f.add_speaker(100, 100);
        Json layout = f.view->layout_data();
        // Covers a position that is not a number, a negative power and speakers filed under an
        // unknown zone. Loading must accept them and painting must cope.
        layout["7"]["odd"] = Json{{"id", "odd"}, {"position", {NAN, 5}}, {"power", -3}};
        layout["gone-zone"] = Json{{"x", Json{{"id", "x"}, {"position", {1, 2}}}}};
        QVERIFY(f.speakers().load_speaker_layout(layout));
        f.view->set_measurements_visible(true);
        f.view->set_acoustic_grid_visible(true);
        f.view->set_speaker_profile(&f.profile);
        for (const CoverageDisplay mode : {CoverageDisplay::Circles, CoverageDisplay::Heatmap}) {
            f.view->set_viz_mode(mode);
            QVERIFY(!f.view->grab().isNull());
        }
        f.view->clear_zone();
        QVERIFY(!f.view->grab().isNull());
    }

    void report_pictures_leave_the_view_as_it_was() {
        PlotterViewFixture f;
        f.add_speaker(100, 100);
        QVERIFY(!f.view->capture_zone_snapshot(300, 300, false).isNull());
        const QList<ZoneRecord> zones{test::rectangle_zone(1), test::rectangle_zone(2), f.zone};
        const auto thumbnails = f.view->capture_all_zones_thumbnails(
            zones, f.view->layout_data(), f.view->get_obstruction_layout(), 100);
        QCOMPARE(thumbnails.size(), 3u);
        QCOMPARE(f.speakers().get_speaker_count(), 1);
        const QString column =
            f.view->obstruction_manager()->add_obstruction(50, 50, QStringLiteral("Column"));
        // The column is filed under zone 7, so the view still works on the zone it had before
        // zones 1 and 2 were pictured.
        QVERIFY(f.view->get_obstruction_layout()["7"].contains(column.toStdString()));

        ScaleManager scale;
        DesignDocument design(scale);
        SpeakerView empty(design);
        QVERIFY(empty.capture_zone_snapshot().isNull());
        QCOMPARE(SpeakerView::png_data_url(empty.capture_zone_snapshot()), QString());
    }

    void throttled_repaints_are_deferred_not_lost() {
        PlotterViewFixture f;
        double now = 0.0;
        // The clock reads now by reference, so assigning to now moves time on without waiting.
        f.view->coverage_manager()->set_clock([&now] { return now; });
        f.view->coverage_manager()->request_forced_update();
        f.view->request_repaint(); // accepted
        now = 0.05;
        f.view->request_repaint(); // within 0.1 s: deferred
        const auto timers = f.view->findChildren<QTimer*>();
        // An active timer among the view's children shows that the second repaint is pending. The
        // test does not wait for it to fire.
        QVERIFY(std::any_of(timers.begin(), timers.end(),
                            [](const QTimer* timer) { return timer->isActive(); }));
    }
};

DZ_TEST_MAIN(TestSpeakerView)
#include "tst_speaker_view.moc"
