/*
 * Runs the whole plotter tab against real storage and a real project manager. A test saves a small
 * project, loads it, selects a zone and then acts through the view, the panels or the toolbar
 * signals. Results are checked in the tab's current panel, in the speaker and obstruction
 * managers, in the undo stack and in the unsaved flag. Where saving matters, the project is read
 * again from storage. The order of opening first and selecting a zone second holds throughout,
 * because the layouts shown belong to the selected zone.
 */
#include "core/acoustics/speaker_profile_manager.h"
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/rendering/heatmap_renderer.h"
#include "core/rendering/spl_renderer.h"
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/plotter/plotter_tab.h"
#include "ui/plotter/plotter_zone_panel.h"
#include "ui/plotter/speaker_view.h"
#include "ui/plotter_panels/obstruction_properties_panel.h"
#include "ui/plotter_panels/speaker_properties_panel.h"
#include "ui/plotter_panels/toolbar_widget.h"
#include "ui/plotter_panels/zone_selection_manager.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QUndoStack>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

// Two zones; the first has two speakers and a column stored.
Json project_with_layouts(int id) {
    // Both zones use the same 600 by 400 outline, so they differ in id, name, ceiling height and
    // stored layout.
    const Json square = Json::array({{0, 0}, {600, 0}, {600, 400}, {0, 400}});
    // The first zone has the number 11 as its id while its layouts sit under the text key "11", so
    // the two forms have to match. The second zone has a text id and no layout. The speakers under
    // "gone" belong to no zone and serve to check that saving keeps them.
    return Json{
        {"id", id},
        {"name", "Bistro"},
        {"zones_data",
         {{"scale_factor", 12.0},
          {"zones",
           Json::array(
               {{{"id", 11}, {"name", "Dining"}, {"points", square}, {"ceiling_height", 10.0}},
                {{"id", "bar-zone"}, {"name", "Bar"}, {"points", square}}})}}},
        {"speaker_layout",
         {{"11",
           {{"s1", {{"id", "s1"}, {"position", {100, 100}}, {"type", "In-Ceiling"}, {"power", 15}}},
            {"s2",
             {{"id", "s2"}, {"position", {300, 100}}, {"type", "In-Ceiling"}, {"power", 15}}}}},
          {"gone", {{"g1", {{"id", "g1"}, {"position", {1, 1}}}}}}}},
        {"obstruction_layout",
         {{"11",
           {{"o1",
             {{"id", "o1"},
              {"position", {500, 300}},
              {"type", "Column"},
              {"radius", 12.0},
              {"notes", ""}}}}}}}};
}

// Owns the objects in the order in which they depend on each other. Members are destroyed in
// reverse, so the tab goes first, then the manager, then the storage they were given.
struct PlotterTabFixture {
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ProjectManager> manager;
    std::unique_ptr<PlotterTab> tab;

    PlotterTabFixture() {
        // Clearing the folder comes before the storage is created, so projects left by an earlier
        // test cannot be picked up.
        QDir(QDir::homePath() + QStringLiteral("/.Zariduvi")).removeRecursively();
        storage = std::make_unique<Storage>();
        manager = std::make_unique<ProjectManager>(*storage);
        tab = std::make_unique<PlotterTab>(*storage, *manager);
        tab->resize(1400, 900);
    }

    // Saves, loads and then announces the project to the tab, in that order, since the manager
    // loads by id from storage. A failing QVERIFY in here leaves this helper but not the calling
    // test, which goes on after the failure is recorded.
    void open(const Json& project) const {
        QVERIFY(storage->save_project(project));
        QVERIFY(manager->load_project(project["id"]));
        tab->set_current_project(QString::number(project["id"].get<int>()),
                                 QString::fromStdString(project["name"].get<std::string>()));
    }

    // Selects through the zone selection manager, so the tab and the view react as they do to a
    // change of zone there.
    bool select(const QString& zone_id) const {
        return tab->zone_selection_manager()->select_zone_by_id(zone_id);
    }
    SpeakerView& view() const { return *tab->speaker_view(); }
    SpeakerDataManager& speakers() const { return *view().speaker_data_manager(); }
    // Reads the project from storage again and not from the manager's memory, so it shows what was
    // really saved. The project has to be stored already.
    Json stored() const {
        return storage->load_project(manager->get_current_project_id())->to_json();
    }
};

} // namespace

class TestPlotterTab : public QObject {
    Q_OBJECT

private slots:
    void opening_a_project_lists_zones_and_shows_their_layouts() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5001));
        // The count comes from the zones themselves. The leftover "gone" entry in the speaker
        // layout adds nothing to it.
        QCOMPARE(f.tab->zone_selection_manager()->get_zone_count(), 2);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Empty);
        // The two code points isolate the name, so one written right to left cannot disturb the
        // order of the text around it.
        QCOMPARE(f.tab->status_text(), QStringLiteral("Project: \u2068Bistro\u2069"));

        QVERIFY(f.select(QStringLiteral("11")));
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Zone);
        QCOMPARE(f.speakers().get_speaker_count(), 2);
        QCOMPARE(f.view().obstruction_manager()->obstructions().size(), 1u);
        // Showing the stored layouts must not count as an edit.
        QVERIFY(!f.manager->has_unsaved_changes());
        // Two speakers of 15 W each give 30.0 W.
        QCOMPARE(f.tab->summary_text(), QStringLiteral("2 speakers \u00B7 30.0 W"));
    }

    void switching_projects_forgets_the_previous_layouts() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5002));
        QVERIFY(f.select(QStringLiteral("11")));
        // The second project has a zone with the same id 11 but no layouts. Anything left over
        // from the first project would therefore show up under that zone.
        Json bare = project_with_layouts(5003);
        bare.erase("speaker_layout");
        bare.erase("obstruction_layout");
        f.open(bare);
        QVERIFY(f.select(QStringLiteral("11")));
        QCOMPARE(f.speakers().get_speaker_count(), 0);
        QVERIFY(f.view().obstruction_manager()->obstructions().empty());

        QVERIFY(f.tab->on_save_layout()); // nothing changed: nothing to write
        // Changing the speakers inside edit_speakers() makes the change a named step of the design
        // and marks the project as unsaved.
        f.manager->design().edit_speakers(QStringLiteral("11"), QStringLiteral("Place Speaker"),
                                          [&] { f.speakers().add_speaker(50, 50); });
        QVERIFY(f.manager->has_unsaved_changes());
        QVERIFY(f.tab->on_save_layout());
        const Json saved = f.stored();
        // One entry means that neither "gone" nor another layout of the first project came along.
        QCOMPARE(saved["speaker_layout"].size(), 1u);
        QVERIFY(saved["speaker_layout"].contains("11"));
        // The default object covers a project saved without the key, and the search through the
        // dumped text finds o1 under whatever zone it might sit.
        QVERIFY(saved.value("obstruction_layout", Json::object()).dump().find("o1") ==
                std::string::npos);
    }

    void a_project_without_zones_shows_the_prompt() {
        PlotterTabFixture f;
        // A project with zones is opened first, so the count of 0 below shows that the old list
        // was cleared.
        f.open(project_with_layouts(5004));
        Json empty = project_with_layouts(5005);
        empty.erase("zones_data");
        f.open(empty);
        QCOMPARE(f.tab->zone_selection_manager()->get_zone_count(), 0);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Empty);
    }

    // Walks through the order of precedence: a selected obstruction wins over selected speakers,
    // and these win over the zone. With no zone selected the empty panel shows.
    void the_right_panel_follows_the_selection() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5006));
        QVERIFY(f.select(QStringLiteral("11")));
        f.view().select_speaker_by_click(QStringLiteral("s1"), false);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::SpeakerSingle);
        // The tab is never shown here, so isVisible() would be false throughout. isVisibleTo()
        // tells whether the panel would show together with the tab.
        QVERIFY(f.tab->speaker_panel()->isVisibleTo(f.tab.get()));
        // The true adds s2 to the selection instead of replacing s1.
        f.view().select_speaker_by_click(QStringLiteral("s2"), true);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::SpeakerMulti);
        QCOMPARE(f.tab->multi_selection_text(), QStringLiteral("2 speakers selected"));
        f.view().set_obstruction_selection(QStringLiteral("o1"));
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Obstruction);
        QVERIFY(!f.tab->speaker_panel()->isVisibleTo(f.tab.get()));
        // Selecting the obstruction left both speakers selected, so clearing it leads back to the
        // panel for several speakers and not to the zone.
        f.view().set_obstruction_selection(QString());
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::SpeakerMulti);
        // An empty id without adding clears the speaker selection.
        f.view().select_speaker_by_click(QString(), false);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Zone);
        // A click on an obstruction while a speaker is selected picks the
        // obstruction first and then drops the speaker selection.
        f.view().select_speaker_by_click(QStringLiteral("s1"), false);
        f.view().set_obstruction_selection(QStringLiteral("o1"));
        f.view().select_speaker_by_click(QString(), false);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Obstruction);
        f.tab->zone_selection_manager()->clear_selection();
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Empty);
    }

    void property_edits_are_undoable_steps() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5007));
        QVERIFY(f.select(QStringLiteral("11")));
        QSignalSpy changed(f.tab.get(), &PlotterTab::speaker_layout_changed);
        f.view().select_speaker_by_click(QStringLiteral("s1"), false);
        // Emitting the panel's signal stands in for an edit in one of its fields and goes through
        // the tab's own handling.
        emit f.tab->speaker_panel()->property_changed(QStringLiteral("s1"), QStringLiteral("power"),
                                                      Json(30.0));
        QCOMPARE((*f.speakers().get_speaker(QStringLiteral("s1")))["power"].get<double>(), 30.0);
        QVERIFY(f.manager->has_unsaved_changes());
        QVERIFY(changed.count() >= 1);

        QUndoStack& history = f.manager->design().undo_stack();
        QCOMPARE(history.undoText(), QStringLiteral("Change Speaker Power"));
        history.undo();
        // The stored integer comes back as it was written.
        QCOMPARE((*f.speakers().get_speaker(QStringLiteral("s1")))["power"], Json(15));
        // Undoing the single edit returns to the saved state, so the unsaved mark has to go as
        // well.
        QVERIFY(!f.manager->has_unsaved_changes());
        history.redo();
        QCOMPARE((*f.speakers().get_speaker(QStringLiteral("s1")))["power"].get<double>(), 30.0);
        // One edit must make exactly one step, so nothing is left to redo.
        QVERIFY(!history.canRedo());

        // Speakers of a zone that no longer exists are kept, not dropped.
        QVERIFY(f.tab->on_save_layout());
        QVERIFY(f.stored()["speaker_layout"].contains("gone"));
    }

    // One test body serves both kinds of item. The flag picks the panel and the counter, and the
    // text is the name the undo step must have.
    void the_panels_delete_button_deletes_undoably_data() {
        QTest::addColumn<bool>("speaker");
        QTest::addColumn<QString>("undo_text");
        QTest::newRow("speaker") << true << "Delete Speaker";
        QTest::newRow("obstruction") << false << "Delete Obstruction";
    }
    void the_panels_delete_button_deletes_undoably() {
        QFETCH(bool, speaker);
        PlotterTabFixture f;
        f.open(project_with_layouts(5015));
        QVERIFY(f.select(QStringLiteral("11")));
        // Counts afresh at each call. With s1 deleted the count goes from 2 to 1, and with o1 from
        // 1 to 0.
        const auto count = [&] {
            return speaker ? size_t(f.speakers().get_speaker_count())
                           : f.view().obstruction_manager()->obstructions().size();
        };
        const size_t before = count();
        QWidget* panel = nullptr;
        if (speaker) {
            // The item is selected first, because the button deletes what its panel currently
            // shows.
            f.view().select_speaker_by_click(QStringLiteral("s1"), false);
            panel = f.tab->speaker_panel();
        } else {
            f.view().set_obstruction_selection(QStringLiteral("o1"));
            panel = f.tab->obstruction_panel();
        }
        panel->findChild<QPushButton*>(QStringLiteral("delete_button"))->click();
        QCOMPARE(count(), before - 1);
        // The deleted item was the whole selection, so the zone panel takes over.
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Zone);
        QUndoStack& history = f.manager->design().undo_stack();
        // QTEST compares with the named column of the current row, so that column needs no QFETCH.
        QTEST(history.undoText(), "undo_text");
        QVERIFY(f.manager->has_unsaved_changes());
        history.undo();
        QCOMPARE(count(), before);
        QVERIFY(!f.manager->has_unsaved_changes());
    }

    // Confirming leaves no speakers, and turning the question down leaves both.
    void clearing_asks_first_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("confirmed") << "Remove All" << 0;
        QTest::newRow("cancelled") << DialogScript::REJECT << 2;
    }
    void clearing_asks_first() {
        QFETCH(QString, answer);
        QFETCH(int, left);
        PlotterTabFixture f;
        f.open(project_with_layouts(5008));
        QVERIFY(f.select(QStringLiteral("11")));
        DialogScript dialogs;
        // The answer is queued before the signal, since the question comes up while the signal is
        // being handled.
        dialogs.answer(answer);
        emit f.tab->plotter_toolbar()->clear_speakers_requested();
        QCOMPARE(dialogs.seen().size(), 1);
        QCOMPARE(dialogs.seen().first().message,
                 QStringLiteral("Remove all 2 speakers from 'Dining'?"));
        QCOMPARE(f.speakers().get_speaker_count(), left);

        QVERIFY(f.select(QStringLiteral("bar-zone")));
        emit f.tab->plotter_toolbar()->clear_speakers_requested(); // no speakers: no question
        // The count is still 1 from the first question, so the empty zone did not ask again.
        QCOMPARE(dialogs.seen().size(), 1);
    }

    void cancelling_the_obstruction_dialog_leaves_obstruct_off() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5009));
        QVERIFY(f.select(QStringLiteral("11")));
        DialogScript dialogs;
        dialogs.answer(DialogScript::REJECT);
        // The setter and the signal together imitate a user switching the mode on in the toolbar.
        f.tab->plotter_toolbar()->set_obstruct_mode(true);
        emit f.tab->plotter_toolbar()->obstruct_mode_toggled(true);
        // Turning the dialog down has to switch the toolbar back off, or it would show a mode that
        // the view is not in.
        QVERIFY(!f.tab->plotter_toolbar()->is_obstruct_mode());
        QVERIFY(!f.view().placing_obstruction());

        dialogs.answer(QStringLiteral("Start Placing"));
        // This time the signal comes alone while the toolbar is still off, so it is the tab that
        // has to switch the mode on after the dialog is accepted.
        emit f.tab->plotter_toolbar()->obstruct_mode_toggled(true);
        QVERIFY(f.tab->plotter_toolbar()->is_obstruct_mode());
        QVERIFY(f.view().placing_obstruction());
    }

    void generate_layout_replaces_speakers_after_asking() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5010));
        QVERIFY(f.select(QStringLiteral("11")));
        PlotterZonePanel* panel = f.tab->zone_panel();
        QVERIFY(panel->chosen_profile()); // the installed profiles are listed
        QVERIFY(panel->can_generate());
        // The preview is read before generating, as it tells how many speakers the layout should
        // place.
        const int expected = panel->preview().first;
        DialogScript dialogs;
        // The zone already holds two speakers, so replacing them needs this answer.
        dialogs.answer(QStringLiteral("Place Speakers"));
        panel->generate_layout();
        QCOMPARE(f.speakers().get_speaker_count(), expected);
        QVERIFY(f.manager->has_unsaved_changes());
        QCOMPARE(f.manager->design().undo_stack().undoText(),
                 QStringLiteral("Generate Layout in 'Dining'"));
        // Removing the old speakers and placing the new ones form one step, so a single undo
        // brings the two stored speakers back.
        f.manager->design().undo_stack().undo();
        QCOMPARE(f.speakers().get_speaker_count(), 2);
    }

    void refresh_keeps_the_zone_and_reaches_new_geometry() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5011));
        QVERIFY(f.select(QStringLiteral("11")));
        ZonesData* zones = f.manager->get_current_project_data()->zones_data();
        // Changes the zone's points directly, without going through an undoable edit. The view is
        // expected to have them after refresh_zones().
        zones->zones()[0].set_points(
            QPolygonF({QPointF(0, 0), QPointF(900, 0), QPointF(900, 400)}));
        f.tab->refresh_zones();
        QVERIFY(f.view().current_zone());
        // Three points instead of the earlier four show that the view has the new outline. The
        // zone panel below shows that the selection survived the refresh.
        QCOMPARE(f.view().current_zone()->points().size(), 3);
        QCOMPARE(f.tab->current_panel(), PlotterTab::Panel::Zone);
    }

    void coverage_toggle_follows_the_chosen_display() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5013));
        QVERIFY(f.select(QStringLiteral("11")));
        ToolbarWidget* toolbar = f.tab->plotter_toolbar();
        // The mode is set and then announced by hand, as a choice in the toolbar would do.
        toolbar->set_coverage_mode(CoverageDisplay::Heatmap);
        emit toolbar->coverage_mode_changed(CoverageDisplay::Heatmap);
        QVERIFY(f.view().heatmap_renderer().is_enabled());
        QVERIFY(toolbar->is_show_coverage_checked());
        emit toolbar->show_coverage_toggled(false);
        QVERIFY(!f.view().heatmap_renderer().is_enabled());
        // The toggle hides and shows the display that was chosen, so switching it on again brings
        // back the heatmap and not the circles.
        emit toolbar->show_coverage_toggled(true);
        QVERIFY(f.view().heatmap_renderer().is_enabled());
        // Choosing another zone keeps the heatmap instead of the circles.
        QVERIFY(f.select(QStringLiteral("bar-zone")));
        QVERIFY(f.view().heatmap_renderer().is_enabled());
        QVERIFY(!f.view().show_coverage());
    }

    void sound_level_display_shows_figures_and_follows_edits() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5014));
        QVERIFY(f.select(QStringLiteral("11")));
        // The window has to be on screen for the repaint below to draw the view and for the later
        // check that the legend is visible.
        f.tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.tab.get()));
        ToolbarWidget* toolbar = f.tab->plotter_toolbar();
        toolbar->set_coverage_mode(CoverageDisplay::Spl);
        emit toolbar->coverage_mode_changed(CoverageDisplay::Spl);
        // The map is computed in the background and shows when it is ready.
        QSignalSpy maps(&f.view(), &SpeakerView::spl_display_changed);
        // The spy is in place before the repaint, so a map that is ready early is not missed.
        // wait() then runs the event loop and returns false if no signal arrives in time.
        f.view().repaint();
        QVERIFY(maps.wait());
        QVERIFY(!f.view().show_coverage()); // the map replaces the circles
        QVERIFY(f.tab->zone_panel()->spl_text().contains(QStringLiteral("Median")));
        auto* legend = f.tab->findChild<QWidget*>(QStringLiteral("spl_legend"));
        QVERIFY(legend && legend->isVisible());
        // Kept as the starting point for the comparison after the power edit.
        const double median = f.view().spl_renderer().display().figures->median_db;

        // A power edit reaches the map and the figures.
        emit f.tab->speaker_panel()->property_changed(QStringLiteral("s1"), QStringLiteral("power"),
                                                      Json(30.0));
        // Both speakers are changed before the next repaint. Doubling just one would raise the
        // level by different amounts across the zone, and the shift of the median could not be
        // foretold.
        emit f.tab->speaker_panel()->property_changed(QStringLiteral("s2"), QStringLiteral("power"),
                                                      Json(30.0));
        f.view().repaint();
        QVERIFY(maps.wait());
        // Going from 15 W to 30 W doubles the power, and 10 * log10(2) is 3.0103 dB. With both
        // speakers doubled every point rises by that amount, and so does the median. The tolerance
        // of 0.05 dB leaves room for rounding.
        QVERIFY(std::abs(f.view().spl_renderer().display().figures->median_db - median - 3.0103) <
                0.05);

        toolbar->set_coverage_mode(CoverageDisplay::Circles);
        emit toolbar->coverage_mode_changed(CoverageDisplay::Circles);
        // Going back to circles must clear the figures and hide the legend, so no old levels stay
        // on display.
        QVERIFY(f.tab->zone_panel()->spl_text().isEmpty());
        QVERIFY(!legend->isVisible());
    }

    void pendant_height_edit_marks_the_project() {
        PlotterTabFixture f;
        f.open(project_with_layouts(5012));
        QVERIFY(f.select(QStringLiteral("11")));
        auto* spin =
            f.tab->zone_panel()->findChild<QDoubleSpinBox*>(QStringLiteral("pendant_height"));
        QVERIFY(spin);
        // The limit follows the zone's own ceiling height: 10.0 - 1.0 = 9.0.
        QCOMPARE(spin->maximum(), 9.0); // a foot below the 10 ft ceiling
        // setValue() on the spin box emits its change signal, so the edit takes the same way as
        // one made by hand.
        spin->setValue(7.5);
        // The fallback of 0 differs from 7.5, so the check fails if the height never reached the
        // zone.
        QCOMPARE(f.view().current_zone()->pendant_height_or(0), 7.5);
        QVERIFY(f.manager->has_unsaved_changes());
    }
};

DZ_TEST_MAIN(TestPlotterTab)
#include "tst_plotter_tab.moc"
