/*
 * Exercises the zones tab together with its storage and project manager, from opening a project to
 * saving, exporting and reporting. TabFixture builds them in that order on an emptied data folder,
 * and open_project() saves a project before loading it. Edits land in the design document, whose
 * undo stack is then used to check that one user action is one step. File dialogs are answered by
 * FileAnswer and the other prompts by DialogScript, both of which must be in place before the call
 * that opens the dialog.
 */
#include "support/cli_run.h"
#include "support/dialog_script.h"
#include "support/test_env.h"

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/floorplan/floor_plan.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_document.h"
#include "core/persistence/storage.h"
#include "core/reports/report_generator.h"
#include "core/reports/report_zones_data.h"
#include "core/support/atomic_file.h"
#include "core/support/json_io.h"
#include "ui/zone_panel/properties_panel.h"
#include "ui/zones/drawing_manager.h"
#include "ui/zones/export_manager.h"
#include "ui/zones/grid_visual_manager.h"
#include "ui/zones/layers_panel.h"
#include "ui/zones/toolbar_action_handler.h"
#include "ui/zones/toolbar_manager.h"
#include "ui/zones/zones_canvas.h"
#include "ui/zones/zones_tab.h"
#include "ui/zones/zones_view.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cerrno>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

QString floorplan(const QString& name) {
    return divuzez::test::fixtures_dir() + QStringLiteral("/floorplans/") + name;
}

// Answers file dialogs with `path` (and `filter` for save dialogs); other
// dialogs go to the handler installed before.
class FileAnswer {
public:
    // The handler captures this to reach previous_, which is assigned when install() returns the
    // handler it replaced. The object must therefore stay at one address for as long as it is
    // installed.
    FileAnswer(QString path, QString filter = {}) {
        previous_ = DialogResponder::install([this, path, filter](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            // The cast tells file dialogs from the rest. Other dialogs go to the earlier handler,
            // or are rejected if there was none, so that a test does not hang on a modal window.
            if (files == nullptr) {
                return previous_ ? previous_(dialog) : int(QDialog::Rejected);
            }
            if (!filter.isEmpty()) {
                files->selectNameFilter(filter);
            }
            files->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    // Puts the earlier handler back. Responders therefore have to be destroyed in the reverse
    // order of their creation, which local variables do by themselves.
    ~FileAnswer() { DialogResponder::install(previous_); }
    // A copy would restore the handler a second time, while the installed lambda would still point
    // at the original object.
    FileAnswer(const FileAnswer&) = delete;
    FileAnswer& operator=(const FileAnswer&) = delete;

private:
    DialogResponder::Handler previous_;
};

struct TabFixture {
    TabFixture() {
        // Runs before Storage is created, so projects of an earlier test are not found. The
        // deletion is real and recursive, so the home directory has to be one kept for tests.
        QDir(QDir::homePath() + QStringLiteral("/.Zariduvi")).removeRecursively();
        storage = std::make_unique<Storage>();
        manager = std::make_unique<ProjectManager>(*storage);
        tab = std::make_unique<ZonesTab>(*storage, *manager);
        tab->resize(1400, 900);
        // The tab must be shown, because isVisible() on a child such as the layers panel is false
        // while its window is hidden.
        tab->show();
    }
    // Stores a project and opens it as the main window does.
    void open_project(qint64 id, const Json& extra = Json::object()) {
        Json project = {{"id", id}, {"name", "Cafe"}};
        // Merges the top level only: a key in extra replaces the whole value under that key, even
        // id or name.
        project.update(extra);
        // A failing QVERIFY returns from this helper alone; the calling test goes on with whatever
        // was opened.
        QVERIFY(storage->save_project(project));
        QVERIFY(manager->load_project(id));
        tab->set_current_project(QString::number(id), QStringLiteral("Cafe"));
    }
    ZonesView& view() const { return *tab->zones_view(); }

    // Members are destroyed in reverse order, so the tab goes before the manager and the manager
    // before the storage they were built on. Keep this order.
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ProjectManager> manager;
    std::unique_ptr<ZonesTab> tab;
};

} // namespace

class TestZonesTab : public QObject {
    Q_OBJECT

private slots:
    void start_state();
    void opening_a_project_leaves_no_unsaved_changes();
    void loading_a_floorplan_uses_the_project_copy();
    void drawing_units_set_the_scale_data();
    void drawing_units_set_the_scale();
    void zones_from_the_drawing();
    void drawing_layers_are_stored();
    void missing_floorplan_opens_with_a_message();
    void grid_button_turns_snap_off();
    void grid_size_choice();
    void clear_zones_and_clear_all();
    void deleting_in_the_panel_is_one_undo_step();
    void export_extensions_data();
    void export_extensions();
    void export_proposes_a_name_beside_the_plan();
    void export_pdf_orientation_data();
    void export_pdf_orientation();
    void export_on_a_full_disk_keeps_the_old_picture();
    void nothing_to_export();
    void window_and_command_line_report_the_same_areas();
};

void TestZonesTab::start_state() {
    TabFixture f;
    ToolbarManager& bar = *f.tab->toolbar_manager();
    QVERIFY(bar.grid_action_state());
    QVERIFY(bar.snap_action_state());
    QVERIFY(bar.snap_action_enabled());
    // The tab's view starts at 12, whereas a GridManager created alone starts at 10.
    QCOMPARE(f.view().get_grid_size(), 12);
    QCOMPARE(bar.zoom_label_text(), QStringLiteral("100%"));
    QCOMPARE(f.tab->status_text(), QStringLiteral("No project selected"));
}

void TestZonesTab::opening_a_project_leaves_no_unsaved_changes() {
    TabFixture f;
    // The two sections disagree on purpose: 12 under scale_data and 20 under zones_data. The value
    // in zones_data wins, and taking it over must not count as an edit.
    f.open_project(
        77, {{"scale_data", {{"scale_factor", 12.0}}},
             {"zones_data",
              {{"scale_factor", 20.0},
               {"zones",
                Json::array({Json{{"name", "Bar"},
                                  {"points", Json::array({{0, 0}, {200, 0}, {200, 100}})}}})}}}});
    QCOMPARE(f.view().zones().size(), 1);
    QCOMPARE(f.manager->get_scale_manager().get_scale_factor(), 20.0);
    QVERIFY(!f.manager->has_unsaved_changes());
    // U+2068 and U+2069 isolate the project name, so that a name written right to left cannot
    // reorder the rest of the line.
    QCOMPARE(f.tab->status_text(),
             QStringLiteral("Project: \u2068Cafe\u2069 | Scale: 20.0 px/ft \u2713"));

    // An edit through the view marks the project modified and announces it.
    QSignalSpy updated(f.tab.get(), &ZonesTab::zones_updated);
    QVERIFY(f.view().update_zone(0, {{"name", "Lounge"}}));
    QVERIFY(f.manager->has_unsaved_changes());
    QCOMPARE(updated.count(), 1);

    // Copies the design into the project data held in memory. Without this call the data read on
    // the next line would not yet carry the new name.
    f.manager->design().write_into_project();
    const ProjectDocument saved = *f.manager->get_current_project_data();
    const Json section = saved.value("zones_data");
    QCOMPARE(section.at("scale_factor").get<double>(), 20.0);
    QCOMPARE(section.at("zones").at(0).at("name").get<std::string>(), std::string("Lounge"));
}

void TestZonesTab::drawing_units_set_the_scale_data() {
    QTest::addColumn<QByteArray>("drawing"); // empty: the restaurant
    QTest::addColumn<QVariant>("answer");    // to the unit question; null: none asked
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("calibrating");
    // A minimal DXF: one line from (0, 0) to (5000, 0) on layer W, with no header section to name
    // a unit. That is what makes the loader ask.
    const QByteArray unitless = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nW\n10\n0\n20\n0\n11\n"
                                "5000\n21\n0\n0\nENDSEC\n0\nEOF\n";
    // The restaurant is placed at 2 pixels an inch, so 12 inches give 24 pixels a foot. The
    // drawing names its unit, hence no question.
    QTest::newRow("inches") << QByteArray() << QVariant() << 24.0 << "Scale from drawing: inches"
                            << false;
    // 5,000 units at 0.1 pixels each: in millimetres 304.8 mm a foot.
    QTest::newRow("asked: millimetres") << unitless << QVariant("Millimetres") << 0.1 * 304.8
                                        << "Scale from drawing: millimetres" << false;
    // Declining to name a unit leaves the default scale in place and goes straight into
    // calibration.
    QTest::newRow("asked: calibrate instead") << unitless << QVariant("Calibrate instead")
                                              << ScaleManager::DEFAULT_SCALE << QString() << true;
}

void TestZonesTab::drawing_units_set_the_scale() {
    QFETCH(QByteArray, drawing);
    QFETCH(QVariant, answer);
    QFETCH(double, scale);
    QFETCH(QString, status);
    QFETCH(bool, calibrating);
    TabFixture f;
    f.open_project(79);
    QString path = floorplan("restaurant.dxf");
    QTemporaryDir dir;
    if (!drawing.isEmpty()) {
        path = dir.filePath("unitless.dxf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(drawing);
    }
    DialogScript dialogs;
    // Answers are queued in the order the dialogs open: the unit question first, then the
    // calibration instructions. The inches row queues none and must open none.
    if (!answer.isNull())
        dialogs.answer_value(answer);
    if (calibrating)
        dialogs.answer("OK"); // the calibration's instructions
    QVERIFY(f.tab->action_handler()->load_floorplan_file(path));
    QStringList asked;
    if (!answer.isNull())
        asked << "Drawing Units";
    if (calibrating)
        asked << "Calibrate Scale";
    QCOMPARE(dialogs.titles(), asked);
    QCOMPARE(f.manager->get_scale_manager().get_scale_factor(), scale);
    QCOMPARE(f.manager->get_scale_manager().is_calibrating(), calibrating);
    if (!status.isEmpty())
        QCOMPARE(f.tab->status_text(), status);
    QVERIFY(f.manager->design().floor_plan()->drawing());
    // The plan and its scale are one step.
    f.manager->design().undo_stack().undo();
    QVERIFY(!f.manager->design().floor_plan());
    // The drawing's scale must not outlive the plan it was derived from, so the undo returns to
    // the default.
    QCOMPARE(f.manager->get_scale_manager().get_scale_factor(), ScaleManager::DEFAULT_SCALE);
}

void TestZonesTab::zones_from_the_drawing() {
    TabFixture f;
    f.open_project(80);
    QVERIFY(f.tab->action_handler()->load_floorplan_file(floorplan("restaurant.dxf")));
    DesignDocument& design = f.manager->design();

    // Zone from Outline: a click inside the dining room (drawing (360, 600) in).
    ZonesCanvas& canvas = f.view().canvas();
    QVERIFY(f.view().start_outline_pick());
    // Turns drawing inches into plan pixels at 2 pixels an inch with a margin of 20. The drawing's
    // left edge is at 30 and its top at 825; y is subtracted because it grows upwards in the
    // drawing. The result is (330 * 2 + 20, 225 * 2 + 20) = (680, 470).
    const QPointF dining((360 - 30) * 2 + 20, (825 - 600) * 2 + 20);
    // The mouse event needs widget pixels, so the plan position is multiplied by the current zoom.
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier,
                      (dining * canvas.zoom_factor()).toPoint());
    QCOMPARE(design.zones().size(), 1);
    QCOMPARE(design.zones()[0].name_or(""), QStringLiteral("Dining Room"));
    QCOMPARE(*design.zones()[0].area(), 2090.0);
    // Picking is over after one successful click; another zone needs another start_outline_pick().
    QVERIFY(!canvas.is_picking_outline());
    design.undo_stack().undo();
    QVERIFY(design.zones().isEmpty());

    // Zones from Layer: every room outline of A-AREA, as one step.
    DialogScript dialogs;
    dialogs.answer_value(QStringLiteral("A-AREA"));
    // Returns the number of zones made. The single undo further down removes both of them.
    QCOMPARE(f.tab->action_handler()->zones_from_layer(), 2);
    QCOMPARE(dialogs.titles(), QStringList{"Zones from Layer"});
    QCOMPARE(design.zones()[1].name_or(""), QStringLiteral("Bar"));
    QCOMPARE(*design.zones()[1].area(), 1125.0);
    design.undo_stack().undo();
    QVERIFY(design.zones().isEmpty());

    // Drawn by hand with Snap on, a corner near the wall's end goes to it.
    QVERIFY(f.view().start_zone_drawing());
    canvas.drawing_manager().add_point(23, 18);
    // The grid alone would give (24, 24), since 23 / 12 and 18 / 12 both round to 2. Getting (20,
    // 20) shows that the wall's end takes precedence over the grid.
    QCOMPARE(canvas.drawing_manager().current_points().back(), QPointF(20, 20));
}

void TestZonesTab::drawing_layers_are_stored() {
    TabFixture f;
    f.open_project(81);
    QVERIFY(f.tab->action_handler()->load_floorplan_file(floorplan("restaurant.dxf")));
    auto* panel = f.tab->findChild<LayersPanel*>();
    QVERIFY(panel && panel->isVisible());
    // value(0) yields a null pointer when the layer is not listed, so the pointer is tested before
    // it is used.
    QListWidgetItem* furniture = panel->list()->findItems("A-FURN", Qt::MatchExactly).value(0);
    QVERIFY(furniture && furniture->checkState() == Qt::Checked);
    // Changing the check state is what a user's click does; the panel reacts by hiding the layer
    // through an undo step.
    furniture->setCheckState(Qt::Unchecked);
    QCOMPARE(f.manager->design().undo_stack().undoText(), QStringLiteral("Hide Layer 'A-FURN'"));

    // Every view draws the design's plan: the bar counter (drawing (750, 777)
    // in) is gone from it.
    const auto painted_at = [&](QPoint point) {
        // Asks the design for its plan on each call, so the lambda follows layer changes, undo and
        // reopening.
        const std::shared_ptr<const FloorPlan> plan = f.manager->design().floor_plan();
        QImage picture(plan->size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        plan->paint(painter);
        painter.end();
        return picture.pixel(point);
    };
    const QPoint counter((900 - 30) * 2 + 20, (825 - 777) * 2 + 20);
    QCOMPARE(painted_at(counter), QColor(Qt::white).rgb());
    // Compares pointers: the view shares the design's plan object and does not keep a separate one
    // that could fall out of step.
    QCOMPARE(f.view().background_manager().floor_plan(), f.manager->design().floor_plan());

    // Saved and opened again, the layer stays hidden.
    QVERIFY(f.manager->save_project());
    // Reads the file on disk and not the project in memory, so this proves what the save really
    // wrote.
    const Json saved = *json_io::read_file(*f.storage->project_file_path(81));
    QCOMPARE(saved.at("zones_data").at("hidden_plan_layers"), Json::array({"A-FURN"}));
    f.manager->close_project();
    QVERIFY(f.manager->load_project(81));
    f.tab->set_current_project(QStringLiteral("81"), QStringLiteral("Cafe"));
    QVERIFY(f.manager->design().floor_plan());
    QVERIFY(f.manager->design().floor_plan()->hidden_layers().contains("A-FURN"));
    // Looked up again, because opening a project may rebuild the list and leave the earlier item
    // pointer dangling.
    furniture = panel->list()->findItems("A-FURN", Qt::MatchExactly).value(0);
    QVERIFY(furniture && furniture->checkState() == Qt::Unchecked);
    furniture->setCheckState(Qt::Checked);
    // With the layer shown the pixel is not white, which proves that the sampled point lies on the
    // counter and that the white checks around it mean something.
    QVERIFY(painted_at(counter) != QColor(Qt::white).rgb());
    f.manager->design().undo_stack().undo();
    QCOMPARE(painted_at(counter), QColor(Qt::white).rgb());
}

void TestZonesTab::loading_a_floorplan_uses_the_project_copy() {
    TabFixture f;
    f.open_project(78);
    const QString project_file = *f.storage->project_file_path(78);
    const auto stored_plan = [&] {
        // Parses the project file afresh each time, so it sees saved changes and not pending ones.
        // A missing section or path ends up as an empty string.
        const Json saved = *json_io::read_file(project_file);
        const Json path =
            saved.value("zones_data", Json::object()).value("background_path", Json());
        return path.is_string() ? QString::fromStdString(path.get<std::string>()) : QString();
    };
    const auto load = [&](const QString& file) {
        // Lives for one load. Its handler sits on top of the DialogScript, which still receives
        // the calibration and replace prompts, and is removed on return.
        FileAnswer answer(floorplan(file));
        return f.tab->action_handler()->load_floorplan();
    };
    DialogScript dialogs;
    dialogs.answer("Skip for Now");
    QVERIFY(load("restaurant.png"));
    QCOMPARE(dialogs.titles(), QStringList{"Calibrate Scale"});
    const std::optional<QString> first = f.manager->design().floor_plan_path();
    // The design refers to a copy in the project's asset folder, not to the chosen file, so the
    // project does not depend on the original staying where it was.
    QVERIFY(first && first->startsWith(f.storage->get_project_assets_dir(78) + "/background_"));
    QCOMPARE(f.view().background_manager().floor_plan(), f.manager->design().floor_plan());
    QVERIFY(f.manager->has_unsaved_changes());
    QVERIFY(f.manager->save_project());
    QCOMPARE(stored_plan(), *first);

    // A replaced plan joins the project only when it is saved: until then
    // the saved project and its copy are untouched.
    dialogs.answer("Replace");
    dialogs.answer("Skip for Now");
    // Two prompts come up in this order: permission to replace the present plan, then the offer to
    // calibrate the new one.
    QVERIFY(load("restaurant.pdf"));
    const std::optional<QString> second = f.manager->design().floor_plan_path();
    QVERIFY(second && second != first && QFileInfo::exists(*second));
    QCOMPARE(stored_plan(), *first);
    QVERIFY(QFileInfo::exists(*first));

    // Saved, the project names the new copy and the old one goes, unless the
    // history can still bring it back.
    QVERIFY(f.manager->save_project());
    QCOMPARE(stored_plan(), *second);
    QVERIFY(QFileInfo::exists(*first));
    f.manager->design().undo_stack().undo();
    QCOMPARE(f.manager->design().floor_plan_path(), first);
    QVERIFY(f.view().background_manager().has_background());

    // Closed without saving ("Don't Save"): the saved plan stays, copies no
    // saved project names are gone.
    f.manager->close_project();
    // The undo was not saved, so the file still names the second plan. Closing also ends the
    // history, the one thing that still needed the first copy.
    QCOMPARE(stored_plan(), *second);
    QVERIFY(QFileInfo::exists(*second));
    QVERIFY(!QFileInfo::exists(*first));

    // Replacing asks first; cancelling keeps the plan.
    QVERIFY(f.manager->load_project(78));
    f.tab->set_current_project(QStringLiteral("78"), QStringLiteral("Cafe"));
    dialogs.answer("Cancel");
    QVERIFY(!load("restaurant.png"));
    QCOMPARE(dialogs.titles().last(), QStringLiteral("Replace Floorplan"));
    QCOMPARE(f.manager->design().floor_plan_path(), second);
}

void TestZonesTab::missing_floorplan_opens_with_a_message() {
    TabFixture f;
    f.open_project(79, {{"zones_data",
                         {{"background_path", "/gone/plan.png"},
                          {"zones", Json::array({Json{{"name", "Bar"}}})}}}});
    // The zone has a name but no points, and is loaded all the same.
    QCOMPARE(f.view().zones().size(), 1);
    QVERIFY(f.tab->status_text().contains(QStringLiteral("/gone/plan.png")));
    f.manager->design().write_into_project();
    const ProjectDocument saved = *f.manager->get_current_project_data();
    // The path survives being written back although the file cannot be found, so saving in that
    // state does not lose the reference.
    QCOMPARE(saved.value("zones_data").at("background_path").get<std::string>(),
             std::string("/gone/plan.png"));
}

void TestZonesTab::grid_button_turns_snap_off() {
    TabFixture f;
    ToolbarManager& bar = *f.tab->toolbar_manager();
    // Emitting the toolbar's signal stands in for pressing the button and runs the same connected
    // slots.
    emit bar.grid_toggled();
    QVERIFY(!f.view().is_grid_visible());
    // The button switches snap off along with the grid, unlike the G key on the canvas, which
    // leaves the snap setting alone.
    QVERIFY(!f.view().is_snap_enabled());
    QVERIFY(!bar.snap_action_state());
    QVERIFY(!bar.snap_action_enabled());
    emit bar.grid_toggled();
    QVERIFY(f.view().is_grid_visible());
    // Showing the grid makes the snap button usable again but does not switch snap back on; the
    // user has to do that.
    QVERIFY(!bar.snap_action_state());
    QVERIFY(bar.snap_action_enabled());
    // The G key keeps the buttons in step too.
    QTest::keyClick(&f.view().canvas(), Qt::Key_G);
    QVERIFY(!bar.grid_action_state());
}

void TestZonesTab::grid_size_choice() {
    TabFixture f;
    DialogScript dialogs;
    // Twelve is already the size and the grid is visible, so there is nothing to ask.
    f.tab->grid_visual_manager()->on_grid_size_selected(12);
    QVERIFY(dialogs.seen().isEmpty());
    emit f.tab->toolbar_manager()->grid_toggled(); // hide
    dialogs.answer("Show Grid");
    // Choosing a size while the grid is hidden asks first; accepting both shows the grid and
    // applies the size.
    f.tab->grid_visual_manager()->on_grid_size_selected(6);
    QCOMPARE(dialogs.titles(), QStringList{"Enable Grid"});
    QCOMPARE(f.view().get_grid_size(), 6);
    QVERIFY(f.view().is_grid_visible());
}

void TestZonesTab::clear_zones_and_clear_all() {
    TabFixture f;
    f.open_project(80);
    DialogScript dialogs;
    f.tab->clear_zones(); // nothing to clear: no question
    QVERIFY(dialogs.seen().isEmpty());
    // Gives Clear All a calibration to remove, and its undo a value other than the default to
    // bring back.
    f.manager->get_scale_manager().set_scale_factor(10.0);
    f.view().create_rectangle_zone({{"name", "A"}});
    dialogs.answer("Clear Zones");
    f.tab->clear_zones();
    QVERIFY(f.view().zones().isEmpty());
    // Moves the zoom off 100%, so that the label check below proves a reset.
    f.view().zoom_in();
    dialogs.answer("Clear All");
    f.tab->clear_all();
    QCOMPARE(f.tab->toolbar_manager()->zoom_label_text(), QStringLiteral("100%"));
    QVERIFY(f.tab->status_text().endsWith(QStringLiteral("Scale: Not Calibrated \u26A0")));
    QVERIFY(f.manager->has_unsaved_changes());

    // Each is one step that takes everything back.
    QUndoStack& history = f.manager->design().undo_stack();
    QCOMPARE(history.undoText(), QStringLiteral("Clear All"));
    // Steps come back newest first: this one restores the scale, and the next restores the zone
    // that Clear Zones had removed.
    history.undo();
    QCOMPARE(f.manager->get_scale_manager().get_scale_factor(), 10.0);
    QCOMPARE(history.undoText(), QStringLiteral("Clear Zones"));
    history.undo();
    QCOMPARE(f.view().zones().size(), 1);
    QCOMPARE(f.view().zones()[0].name_or({}), QStringLiteral("A"));
}

void TestZonesTab::deleting_in_the_panel_is_one_undo_step() {
    TabFixture f;
    const Json points = Json::array({{0, 0}, {200, 0}, {200, 100}});
    f.open_project(79, {{"zones_data",
                         {{"zones", Json::array({Json{{"name", "Bar"}, {"points", points}},
                                                 Json{{"name", "Patio"}, {"points", points}}})}}}});
    // Points the panel at the second zone, "Patio"; the delete button acts on the zone shown
    // there.
    f.tab->update_properties_panel(1);
    DialogScript dialogs;
    dialogs.answer(QStringLiteral("Delete"));
    // The button is found by its object name, so renaming it in the panel breaks this lookup.
    f.tab->properties_panel()->findChild<QPushButton*>(QStringLiteral("delete_zone"))->click();
    QCOMPARE(dialogs.titles(), QStringList({"Delete Zone"}));
    QCOMPARE(f.view().zones().size(), 1);
    QCOMPARE(f.view().zones().first().name_or(QString()), QStringLiteral("Bar"));
    QUndoStack& history = f.manager->design().undo_stack();
    QCOMPARE(history.undoText(), QStringLiteral("Delete Zone 'Patio'"));
    history.undo();
    QCOMPARE(f.view().zones().size(), 2);
    // Opening left the history clean, and undoing the one step returns to that point, so no
    // unsaved change remains.
    QVERIFY(!f.manager->has_unsaved_changes());
}

// An ending that already belongs to the filter's format is kept, whatever its case and in its
// other spelling, as with .jpeg and .TIF. A foreign ending is not replaced but added to, so
// plan.png becomes plan.png.pdf. "All Files" leaves the name untouched.
void TestZonesTab::export_extensions_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::newRow("png added") << "plan"
                               << "PNG Files (*.png)"
                               << "plan.png";
    QTest::newRow("jpeg kept") << "plan.jpeg"
                               << "JPEG Files (*.jpg)"
                               << "plan.jpeg";
    QTest::newRow("pdf added to png name") << "plan.png"
                                           << "PDF Files (*.pdf)"
                                           << "plan.png.pdf";
    QTest::newRow("tif kept") << "plan.TIF"
                              << "TIFF Files (*.tiff)"
                              << "plan.TIF";
    QTest::newRow("all files unchanged") << "plan.xyz"
                                         << "All Files (*)"
                                         << "plan.xyz";
}

void TestZonesTab::export_extensions() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QCOMPARE(ExportManager::path_with_extension(typed, filter), written);
}

void TestZonesTab::export_proposes_a_name_beside_the_plan() {
    TabFixture f;
    f.open_project(81);
    DialogScript answers;
    answers.answer("Skip for Now");
    {
        // The inner block removes this answer before the next responder is installed, so the two
        // do not overlap.
        FileAnswer file(floorplan("restaurant.png"));
        f.tab->action_handler()->load_floorplan();
    }
    const QString assets = f.storage->get_project_assets_dir(81);
    QString proposed;
    QString filter;
    {
        // Notes what the save dialog proposes and then rejects it, so no file is written and
        // export_image() returns false.
        ScopedDialogResponder responder([&](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (files == nullptr) {
                return int(QDialog::Accepted);
            }
            proposed = files->selectedFiles().value(0);
            filter = files->selectedNameFilter();
            return int(QDialog::Rejected);
        });
        QVERIFY(!f.tab->export_manager()->export_image());
    }
    const QFileInfo copy(*f.manager->design().floor_plan_path());
    QCOMPARE(copy.absolutePath(), assets);
    // The proposal is the plan copy's own name plus "_export", in the same folder and with no
    // extension, which the chosen filter supplies later.
    QCOMPARE(proposed, assets + "/" + copy.completeBaseName() + "_export");
    QCOMPARE(filter, QStringLiteral("PNG Files (*.png)"));
}

void TestZonesTab::export_pdf_orientation_data() {
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QString>("media_box");
    // The page keeps its size and is only turned: a canvas wider than it is tall gets the longer
    // side, 842, across.
    QTest::newRow("wide") << QSize(1200, 800) << "/MediaBox [0 0 842.000000 595.000000]";
    QTest::newRow("tall") << QSize(800, 1200) << "/MediaBox [0 0 595.000000 842.000000]";
}

void TestZonesTab::export_pdf_orientation() {
    QFETCH(QSize, canvas);
    QFETCH(QString, media_box);
    TabFixture f;
    f.manager->design().add_zone(
        ZoneRecord(
            Json{{"points",
                  Json::array({{0, 0}, {canvas.width() - 50, 0}, {0, canvas.height() - 50}})}}),
        "Draw Zone");
    f.view().canvas().update_canvas_size();
    // The canvas ends 50 beyond the farthest point. In the wide row the zone reaches 1150 and 750,
    // which gives 1200 by 800.
    QCOMPARE(f.view().canvas().size(), canvas);
    QTemporaryDir dir;
    const QString path = dir.filePath("zones.pdf");
    QVERIFY(f.view().export_to_pdf(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRegularExpression box(QStringLiteral("/MediaBox \\[[^\\]]*\\]"));
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search. The first page box found is the one compared.
    QCOMPARE(box.match(QString::fromLatin1(file.readAll())).captured(0), media_box);

    const QString png = dir.filePath("zones.png");
    DialogScript dialogs;
    dialogs.answer("OK");
    // The name is given without an extension; the PNG filter adds it, which is why the picture is
    // read back from zones.png.
    FileAnswer answer(dir.filePath("zones"), QStringLiteral("PNG Files (*.png)"));
    QVERIFY(f.tab->export_manager()->export_image());
    QCOMPARE(QImage(png).size(), canvas);
    QCOMPARE(f.tab->status_text(), QStringLiteral("Export completed successfully"));
}

void TestZonesTab::export_on_a_full_disk_keeps_the_old_picture() {
    TabFixture f;
    f.manager->design().add_zone(
        ZoneRecord(Json{{"points", Json::array({{0, 0}, {200, 0}, {0, 100}})}}), "Draw Zone");
    QTemporaryDir dir;
    const QString png = dir.filePath("zones.png");
    QFile old(png);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
    // Closing flushes the old bytes to disk before the export tries to replace them.
    old.close();
    DialogScript dialogs;
    dialogs.answer("OK");
    FileAnswer answer(png, QStringLiteral("PNG Files (*.png)"));
    // Makes the write step fail with ENOSPC, so the full disk is simulated without filling one. It
    // is declared after the old picture has been written.
    const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Write, ENOSPC);
    QVERIFY(!f.tab->export_manager()->export_image());
    QCOMPARE(dialogs.titles(), QStringList{"Export Failed"});
    QCOMPARE(dialogs.seen().first().message,
             QStringLiteral("Failed to export: the disk is full (%1)").arg(png));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old bytes are intact, so a failed export neither truncates nor removes the file it was
    // meant to replace.
    QCOMPARE(old.readAll(), QByteArray("old picture"));
}

void TestZonesTab::nothing_to_export() {
    TabFixture f;
    DialogScript dialogs;
    QVERIFY(!f.tab->export_manager()->export_image());
    // With no plan and no zones the export stops at this message, before a file name is asked for.
    QCOMPARE(dialogs.titles(), QStringList{"Nothing to Export"});
}

// A project whose zones section was written at 24 pixels per foot while its
// scale section still says 12: the window and the command line both work at
// 24, so a 240 pixel square is 100 square feet in both reports.
void TestZonesTab::window_and_command_line_report_the_same_areas() {
    if (!QFileInfo(test::cli_path()).isExecutable()) {
        // The program is a separate build target, so its absence skips the test and does not fail
        // it.
        QSKIP("divuzez-cli is not built");
    }
    const std::optional<Json> project = json_io::read_file(
        divuzez::test::fixtures_dir() + QStringLiteral("/reports/two_scales_project.json"));
    QVERIFY(project);
    TabFixture f;
    // The number must match the one passed to the command line below, which looks the project up
    // by it. open_project() also writes the project to storage, where that program can read it.
    f.open_project(1700000200, *project);
    QTemporaryDir dir;

    // As the window's report menu gathers it.
    const Json window_zones = zones_data_for_report(
        f.view().get_zones_data(), f.manager->get_scale_manager().get_scale_factor());
    const QString window_path = dir.filePath(QStringLiteral("window.txt"));
    QVERIFY(ReportGenerator()
                .generate_project_report(f.manager->get_current_project_data()->to_json(),
                                         window_zones, window_path)
                .success);

    const QString cli_path = dir.filePath(QStringLiteral("cli.txt"));
    const test::CliRun run = test::run_cli({QStringLiteral("report"), QStringLiteral("1700000200"),
                                            QStringLiteral("--type"), QStringLiteral("project"),
                                            QStringLiteral("--output"), cli_path});
    QCOMPARE(run.exit_code, 0);

    const auto areas = [](const QString& path) {
        QStringList found;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
                // Lines are trimmed before they are compared, so the reports may indent
                // differently. A file that cannot be opened gives an empty list, which then fails
                // against the expected one.
                if (line.trimmed().startsWith(QStringLiteral("Area:"))) {
                    found << line.trimmed();
                }
            }
        }
        return found;
    };
    // At 24 pixels a foot the square is 10 feet a side. Using the other scale, 12, would make it
    // 20 feet a side and report 400, so a mix-up shows at once.
    const QStringList expected{QStringLiteral("Area: 100.0 ft\u00b2")};
    QCOMPARE(areas(window_path), expected);
    QCOMPARE(areas(cli_path), expected);
}

DZ_TEST_MAIN(TestZonesTab)
#include "tst_zones_tab.moc"
