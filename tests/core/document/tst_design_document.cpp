/*
 * Makes edits through DesignDocument on a restaurant fixture and compares the whole written
 * project text before, after, undone and redone. OpenDesign joins a ScaleManager, a
 * ProjectDocument and a DesignDocument, and its bytes() writes the design into the project before
 * dumping it. The table test pairs an edit with a check and an undo text, and the random test
 * mixes edits with undos. The others look at merged steps, signals and the pictures kept with
 * floor plan steps.
 */
#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_document.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QtTest/QtTest>
#include <functional>
#include <random>

using namespace divuzez;

namespace {

const QString DINING = QStringLiteral("1800000001");
const QString BAR = QStringLiteral("1800000002");

// The restaurant project opened as the window opens a project.
struct OpenDesign {
    // The order of these members matters. The design is built with a reference to scale and opened
    // on a pointer to project, so it must be declared last and destroyed first.
    ScaleManager scale;
    ProjectDocument project;
    DesignDocument design{scale};

    OpenDesign() {
        const auto json =
            json_io::read_file(test::fixtures_dir() + "/coverage/restaurant_hex_project.json");
        project = *ProjectDocument::from_json(*json);
        // The factor is in place before open(), so the design starts with the project's own scale
        // and not with that of a new ScaleManager.
        scale.load_scale_data(project.scale_data());
        design.open(&project);
    }

    // The project as it would be written now.
    std::string bytes() {
        // Edits live in the design until they are written over; without this call the dump could
        // miss them.
        design.write_into_project();
        return project.dump_text();
    }

    // A zone without an entry in the layout counts as 0, so callers can ask about deleted zones
    // too.
    int speaker_count(const QString& zone) const {
        const Json& layout = design.speakers().layout();
        const auto found = layout.find(zone.toStdString());
        return found == layout.end() ? 0 : int(found->size());
    }

    // The zone must have an entry with at least one speaker: at() throws for a missing key, and
    // begin() of an empty object has no key to give.
    QString first_speaker(const QString& zone) const {
        return QString::fromStdString(
            design.speakers().layout().at(zone.toStdString()).begin().key());
    }
};

using Edit = std::function<void(OpenDesign&)>;
using Check = std::function<bool(const OpenDesign&)>;

} // namespace

class TestDesignDocument : public QObject {
    Q_OBJECT

private slots:
    void command_round_trip_data();
    void command_round_trip();
    void random_edits_undo_to_the_original_bytes();
    void typing_in_a_field_merges_into_one_step();
    void deleting_a_zone_announces_the_views();
    void floor_plan_steps_keep_their_pictures();
};

// A row holds an edit, a check that it took effect and the undo text it must leave. An edit has to
// record exactly one step, because command_round_trip() counts them, and its check must hold again
// after a redo.
void TestDesignDocument::command_round_trip_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("done");
    QTest::addColumn<QString>("text");

    QTest::newRow("delete zone with its speakers") << Edit([](OpenDesign& d) {
        d.design.delete_zone(DINING);
    }) << Check([](const OpenDesign& d) {
        // The fixture has four zones, so 3 are left. The bar keeps its 12 speakers, which shows
        // that only the deleted zone's speakers went.
        return d.design.zones().size() == 3 && d.design.zone_index(DINING) < 0 &&
               d.speaker_count(DINING) == 0 && d.speaker_count(BAR) == 12;
    }) << "Delete Zone 'Dining Room'";
    QTest::newRow("add zone") << Edit([](OpenDesign& d) {
        ZoneRecord zone;
        zone.set("id", "new-zone");
        zone.set("name", "Patio");
        zone.set_points(QPolygonF({QPointF(0, 0), QPointF(160, 0), QPointF(160, 160)}));
        d.design.add_zone(zone, "Draw Zone 'Patio'");
    }) << Check([](const OpenDesign& d) {
        // With four zones before, index 4 means the new zone was appended at the end.
        return d.design.zones().size() == 5 && d.design.zone_index("new-zone") == 4;
    }) << "Draw Zone 'Patio'";
    QTest::newRow("move a corner") << Edit([](OpenDesign& d) {
        ZoneRecord bar = *d.design.zone(BAR);
        // The old values must be captured before the record changes, as the step has nothing else
        // to undo with. Although bar is a local copy, changes made through it reach the design:
        // record_zone_edit() gets just the id and the old fields.
        const ZoneFields before = ZoneFields::capture(bar, {"points", "area"});
        bar.set_point(0, QPointF(10.5, 20.5));
        bar.set_area(123.0);
        d.design.record_zone_edit(BAR, before, "Move Corner of 'Bar'");
    }) << Check([](const OpenDesign& d) {
        return d.design.zone(BAR)->points().first() == QPointF(10.5, 20.5);
    }) << "Move Corner of 'Bar'";
    QTest::newRow("zone property") << Edit([](OpenDesign& d) {
        d.design.set_zone_fields(BAR, Json{{"ceiling_height", 20.0}},
                                 "Change Ceiling Height of 'Bar'");
    }) << Check([](const OpenDesign& d) { return d.design.zone(BAR)->ceiling_height() == 20.0; })
                                   << "Change Ceiling Height of 'Bar'";
    // Where the key did not exist before, undo has to remove it again. Leaving it behind as null
    // or empty text would change the bytes.
    QTest::newRow("new zone key (notes)") << Edit([](OpenDesign& d) {
        d.design.set_zone_fields(DINING, Json{{"notes", "Check the soffit"}}, "Notes");
    }) << Check([](const OpenDesign& d) {
        return d.design.zone(DINING)->notes() == "Check the soffit";
    }) << "Notes";
    QTest::newRow("calibrate") << Edit([](OpenDesign& d) {
        // The factor is set first, since record_scale_change() takes no value and has to find the
        // new one in the ScaleManager.
        d.scale.set_scale_factor(32.0);
        d.design.record_scale_change();
    }) << Check([](const OpenDesign& d) {
        // Twice the pixels per foot: a quarter of the area.
        return d.scale.get_scale_factor() == 32.0 &&
               std::abs(*d.design.zone(BAR)->area() - *d.design.zone(BAR)->area_at_scale(32.0)) <
                   1e-9;
    }) << "Calibrate Scale";
    QTest::newRow("load floor plan") << Edit([](OpenDesign& d) {
        d.design.set_floor_plan(QStringLiteral("/plans/a.png"));
    }) << Check([](const OpenDesign& d) {
        return d.design.floor_plan_path() == QStringLiteral("/plans/a.png");
    }) << "Load Floor Plan";
    // edit_speakers() runs the callback and records what it did to the zone's speakers as one
    // step, so the callback can call the manager directly. The bar goes from 12 speakers to 13.
    QTest::newRow("place speaker") << Edit([](OpenDesign& d) {
        d.design.edit_speakers(BAR, "Place Speaker",
                               [&] { d.design.speakers().add_speaker(300, 300, BAR); });
    }) << Check([](const OpenDesign& d) { return d.speaker_count(BAR) == 13; })
                                   << "Place Speaker";
    // This zone starts with no speakers. If the edit has to create its entry in the layout, undo
    // must drop the entry as well, or an empty object would stay in the text.
    QTest::newRow("speaker in a zone without any") << Edit([](OpenDesign& d) {
        d.design.edit_speakers("1800000004", "Place Speaker",
                               [&] { d.design.speakers().add_speaker(5, 5, "1800000004"); });
    }) << Check([](const OpenDesign& d) { return d.speaker_count("1800000004") == 1; })
                                                   << "Place Speaker";
    QTest::newRow("delete speakers in the middle") << Edit([](OpenDesign& d) {
        SpeakerDataManager& speakers = d.design.speakers();
        // remove_speaker() takes only an id, so the zone it works on has to be chosen first.
        speakers.set_current_zone(DINING);
        const auto& map =
            speakers.layout().at(DINING.toStdString()).get_ref<const Json::object_t&>();
        // Both ids are copied out before anything is removed, because a removal shifts the entries
        // behind it. The second and fifth of 20 speakers lie inside the list, so undo must put
        // them back at their old places: the order of the keys shows in the bytes.
        const QString second = QString::fromStdString((map.begin() + 1)->first);
        const QString fifth = QString::fromStdString((map.begin() + 4)->first);
        d.design.edit_speakers(DINING, "Delete 2 Speakers", [&] {
            speakers.remove_speaker(fifth);
            speakers.remove_speaker(second);
        });
    }) << Check([](const OpenDesign& d) { return d.speaker_count(DINING) == 18; })
                                                   << "Delete 2 Speakers";
    QTest::newRow("move speaker") << Edit([](OpenDesign& d) {
        SpeakerDataManager& speakers = d.design.speakers();
        speakers.set_current_zone(DINING);
        const QString id = d.first_speaker(DINING);
        // Unlike the rows with edit_speakers(), this one changes the speaker first and records the
        // finished change afterwards. That needs a copy of the old record, taken before
        // update_speaker() runs.
        const Json before = *speakers.get_speaker(id);
        speakers.update_speaker(id, "position", Json::array({111.0, 222.0}));
        RecordChanges moved;
        moved.add(id.toStdString(), 0, before, *speakers.get_speaker(id));
        d.design.record_speaker_changes(DINING, "Move Speaker", std::move(moved));
    }) << Check([](const OpenDesign& d) {
        return d.design.speakers()
                   .layout()
                   .at(DINING.toStdString())
                   .begin()
                   .value()
                   .at("position") == Json::array({111.0, 222.0});
    }) << "Move Speaker";
    QTest::newRow("replace a layout") << Edit([](OpenDesign& d) {
        SpeakerDataManager& speakers = d.design.speakers();
        // Clearing and refilling happen in one callback, so they form one step: 12 speakers become
        // 3, and a single undo brings back the 12.
        d.design.edit_speakers(BAR, "Generate Layout in 'Bar'", [&] {
            speakers.clear_speakers(BAR);
            for (int i = 0; i < 3; ++i)
                speakers.add_speaker(100 + i, 100, BAR);
        });
    }) << Check([](const OpenDesign& d) { return d.speaker_count(BAR) == 3; })
                                      << "Generate Layout in 'Bar'";
    QTest::newRow("add obstruction") << Edit([](OpenDesign& d) {
        ObstructionDataManager& obstructions = d.design.obstructions();
        obstructions.set_current_zone(BAR);
        d.design.edit_obstructions(BAR, "Add Column",
                                   [&] { obstructions.add_obstruction(50, 50, "Column"); });
    }) << Check([](const OpenDesign& d) {
        return d.design.obstructions().get_obstructions_for_zone(BAR).size() == 1;
    }) << "Add Column";
}

// Runs one row through edit, undo and redo on a newly opened project. Comparing the full text
// catches side effects that the row's own check does not look at.
void TestDesignDocument::command_round_trip() {
    QFETCH(Edit, edit);
    QFETCH(Check, done);
    QFETCH(QString, text);

    OpenDesign d;
    const std::string original = d.bytes();
    edit(d);
    QVERIFY(done(d));
    QCOMPARE(d.design.undo_stack().count(), 1);
    QCOMPARE(d.design.undo_stack().undoText(), text);
    QVERIFY(!d.design.undo_stack().isClean());
    const std::string edited = d.bytes();
    QVERIFY(edited != original);

    d.design.undo_stack().undo();
    // The stack was clean when the project was opened, so going back to that point makes it clean
    // again without a save.
    QVERIFY(d.design.undo_stack().isClean());
    QCOMPARE(d.bytes(), original);

    d.design.undo_stack().redo();
    QVERIFY(done(d));
    // The text must match down to the speaker ids. A redo that ran the edit afresh and handed out
    // new ids would fail here.
    QCOMPARE(d.bytes(), edited);
}

void TestDesignDocument::random_edits_undo_to_the_original_bytes() {
    OpenDesign d;
    const std::string original = d.bytes();
    // The fixed seed makes a failure repeatable, since the standard defines the numbers mt19937
    // yields for a seed.
    std::mt19937 random(20261215);
    // Gives 0 to n - 1. The argument must be above 0, because a remainder by zero is undefined;
    // the callers check for empty lists first.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    SpeakerDataManager& speakers = d.design.speakers();
    for (int step = 0; step < 300; ++step) {
        const QList<ZoneRecord>& zones = d.design.zones();
        if (zones.isEmpty()) {
            d.design.undo_stack().undo();
            continue;
        }
        // Copied out of the list, because the steps below can delete zones or undo changes while
        // zones still refers to the design's own list.
        const ZoneRecord zone = zones[pick(int(zones.size()))];
        const QString id = zone.id_text();
        switch (pick(7)) {
        case 0:
            // The last zone stays, so later rounds still have something to edit.
            if (zones.size() > 1)
                d.design.delete_zone(id);
            break;
        case 1:
            d.design.set_zone_fields(id, Json{{"target_spl", 70 + pick(20)}}, "SPL");
            break;
        case 2: {
            ZoneRecord edited = zone;
            const ZoneFields before = ZoneFields::capture(edited, {"points", "area"});
            edited.set_point(pick(int(edited.point_count())), QPointF(pick(900), pick(900)));
            // The area depends on the corners and the scale, so it is worked out again at the
            // current factor. That is why it was captured together with the points.
            edited.recalculate_area(d.scale.get_scale_factor());
            d.design.record_zone_edit(id, before, "Move Corner");
            break;
        }
        case 3:
            d.design.edit_speakers(id, "Place Speaker",
                                   [&] { speakers.add_speaker(pick(900), pick(900), id); });
            break;
        case 4:
            // current_speakers() and remove_speaker() work on the current zone, so it must be the
            // zone that edit_speakers() records.
            speakers.set_current_zone(id);
            d.design.edit_speakers(id, "Delete Speaker", [&] {
                const auto& map = speakers.current_speakers().get_ref<const Json::object_t&>();
                // A zone may have run out of speakers. The check keeps pick() from being called
                // with 0, and the callback then changes nothing.
                if (!map.empty())
                    speakers.remove_speaker(
                        QString::fromStdString((map.begin() + pick(int(map.size())))->first));
            });
            break;
        case 5:
            // Factors run from 8 to 37, so zero and negative scales do not come up.
            d.scale.set_scale_factor(8.0 + pick(30));
            d.design.record_scale_change();
            break;
        default:
            // Does nothing when there is no step left to undo. An edit made after an undo drops
            // the undone steps from the stack, so the run also covers cut-off histories.
            d.design.undo_stack().undo();
            break;
        }
    }
    const std::string final_bytes = d.bytes();
    // However the steps were mixed, undoing all that remain must lead back to the text of the
    // newly opened project.
    while (d.design.undo_stack().canUndo())
        d.design.undo_stack().undo();
    QCOMPARE(d.bytes(), original);
    while (d.design.undo_stack().canRedo())
        d.design.undo_stack().redo();
    QCOMPARE(d.bytes(), final_bytes);
}

// Edits of the same field of the same zone merge. The merged step must keep the oldest value as
// its undo side, so one undo goes from "Bar 2" past "Ba" and "B" to the original name.
void TestDesignDocument::typing_in_a_field_merges_into_one_step() {
    OpenDesign d;
    const std::string original = d.bytes();
    for (const char* name : {"B", "Ba", "Bar 2"})
        d.design.set_zone_fields(BAR, Json{{"name", name}}, "Change Name of 'Bar'");
    QCOMPARE(d.design.undo_stack().count(), 1);
    QCOMPARE(d.design.zone(BAR)->name_or({}), QStringLiteral("Bar 2"));
    d.design.undo_stack().undo();
    QCOMPARE(d.bytes(), original);
    // Another field starts a new step.
    d.design.undo_stack().redo();
    d.design.set_zone_fields(BAR, Json{{"target_spl", 80.0}}, "Change Target SPL of 'Bar'");
    QCOMPARE(d.design.undo_stack().count(), 2);
}

void TestDesignDocument::deleting_a_zone_announces_the_views() {
    OpenDesign d;
    QSignalSpy zones(&d.design, &DesignDocument::zones_changed);
    QSignalSpy speakers(&d.design, &DesignDocument::zone_speakers_changed);
    d.design.delete_zone(DINING);
    QCOMPARE(zones.count(), 1);
    QCOMPARE(speakers.count(), 1);
    // The signal's first argument is the id of the zone whose speakers changed.
    QCOMPARE(speakers.at(0).at(0).toString(), DINING);
    d.design.undo_stack().undo();
    // The spy keeps counting: one signal for the delete and one more for its undo.
    QCOMPARE(zones.count(), 2);
    QCOMPARE(d.speaker_count(DINING), 20);
    // The zone must return to its old place at the front of the list; appending it would change
    // the written order.
    QCOMPARE(d.design.zone_index(DINING), 0);
}

DZ_TEST_MAIN(TestDesignDocument)
void TestDesignDocument::floor_plan_steps_keep_their_pictures() {
    OpenDesign d;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const auto first = FloorPlan::from_image(picture, "/plans/a.png");
    picture.fill(Qt::blue);
    const auto second = FloorPlan::from_image(picture, "/plans/b.png");
    QSignalSpy changed(&d.design, &DesignDocument::floor_plan_changed);
    d.design.set_floor_plan(QStringLiteral("/plans/a.png"), first);
    d.design.set_floor_plan(QStringLiteral("/plans/b.png"), second);
    // The step's text depends on what was there: a plan set over an existing one is a replacement,
    // while the first one reads "Load Floor Plan".
    QCOMPARE(d.design.undo_stack().undoText(), QStringLiteral("Replace Floor Plan"));
    QCOMPARE(d.design.floor_plan(), second);
    // Undo shows the earlier picture itself: its file may have been replaced
    // since, and nothing is read again.
    d.design.undo_stack().undo();
    QCOMPARE(d.design.floor_plan(), first);
    QCOMPARE(d.design.floor_plan_path(), std::optional<QString>("/plans/a.png"));
    d.design.set_floor_plan(std::nullopt);
    QVERIFY(!d.design.floor_plan());
    // Two plans set, one undo and one removal make four signals, so undo announces the change just
    // as a new step does.
    QCOMPARE(changed.count(), 4);
    // No plan is shown now, but undo can still bring a.png back, so its path has to be listed.
    // Several steps can name the same path, hence the removal of duplicates.
    QStringList paths = d.design.floor_plan_paths_in_history();
    paths.removeDuplicates();
    QVERIFY(paths.contains("/plans/a.png"));
}

#include "tst_design_document.moc"
