/*
 * Exercises ProjectManager on top of a Storage that works with real files: creating, opening,
 * saving and restoring projects, tracking unsaved changes and making thumbnails. The tests start
 * from a removed settings folder, a new Storage and a manager built on it. They change state
 * through the manager, its design() or its scale manager, then read the stored project back or
 * count signals with QSignalSpy. The full-disk cases inject a write fault that lasts as long as a
 * local object. Much of the checking concerns what may set or clear the unsaved state.
 */
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "core/persistence/thumbnail_placeholder.h"
#include "core/support/atomic_file.h"
#include "core/support/json_io.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <cerrno>
#include <memory>
#include <stdexcept>

using namespace divuzez;

namespace {

// Parses JSON written in the tests themselves. A typing mistake there ends the whole run through
// qFatal(), so the empty result is not dereferenced.
Json parse_or_fail(const std::string& text) {
    auto value = json_io::parse(text);
    if (!value)
        qFatal("test JSON does not parse");
    return *value;
}

// A square of 240 by 240 pixels. At 12 pixels per foot it is 20 feet a side, or 400 square feet;
// at 24 it is 10 feet a side, or 100. The area is null, so a test can tell a computed area from
// the stored one.
const char* const SQUARE_ZONES =
    "{\"scale_factor\": 12.0, \"background_path\": null, \"zones\": [{\"id\": \"z\", \"points\": "
    "[[0, 0], [240, 0], [240, 240], [0, 240]], \"area\": null}]}";

} // namespace

class TestProjectManager : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void create_builds_saves_and_opens();
    void create_refuses_empty_name();
    void create_on_a_full_disk_writes_nothing();
    void save_on_a_full_disk_keeps_file_and_changes();
    void create_keeps_previous_scale();
    void creations_within_one_second_get_distinct_ids();
    void load_clears_flags_and_loads_scale();
    void load_of_missing_project_fails();
    void zones_section_scale_wins();
    void scale_change_is_one_step_with_the_areas();
    void undoing_to_the_saved_state_leaves_nothing_unsaved();
    void update_project_data_data();
    void update_project_data();
    void save_writes_live_zones_and_clears_flags();
    void save_thumbnail_data();
    void save_thumbnail();
    void save_without_project_fails();
    void edited_details_keep_unsaved_editor_work();
    void edited_details_of_another_project_are_refused();
    void restore_backup_of_open_project_reopens_it();
    void restore_backup_of_other_project_leaves_open_one();
    void history_needs_an_open_project();
    void placeholder_thumbnail_decodes();
    void thumbnail_text_that_is_no_image_data();
    void thumbnail_text_that_is_no_image();

private:
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ProjectManager> manager_;
};

void TestProjectManager::init() {
    // Cleared before Storage and the manager are built, so neither can pick up settings or
    // projects from the previous test.
    QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
    storage_ = std::make_unique<Storage>();
    manager_ = std::make_unique<ProjectManager>(*storage_);
}

void TestProjectManager::cleanup() {
    // The manager was built on *storage_, so it goes first and cannot outlive the storage it was
    // given.
    manager_.reset();
    storage_.reset();
}

void TestProjectManager::create_builds_saves_and_opens() {
    QSignalSpy loaded(manager_.get(), &ProjectManager::project_loaded);
    // Set beforehand so that the check further down proves creation clears the flag, and not just
    // that it was never set.
    manager_->mark_modified();
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto created = manager_->create_new_project(
        "Hotel", "Lobby audio",
        parse_or_fail("{\"project_type\": \"Retail\", \"ups_required\": true}"));
    QVERIFY(created);

    const Json written =
        *json_io::read_file(storage_->projects_dir() + "/" + created->id_text() + ".json");
    // Collected into a vector because the order of the keys in the file is part of the check. The
    // caller's extra keys must follow the standard ones.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    const std::vector<std::string> expected{"id",         "name",          "description",
                                            "created_at", "last_modified", "app_version",
                                            "scale_data", "project_type",  "ups_required"};
    QCOMPARE(keys, expected);
    QVERIFY(written["id"].is_number_integer());
    // Ids come from the clock in whole seconds. Only a lower bound is checked, as the second may
    // change between the two readings.
    QVERIFY(written["id"].get<qint64>() >= before);
    // No scale was set, so this is the factor a new manager starts with.
    QCOMPARE(written["scale_data"], parse_or_fail("{\"scale_factor\": 12.0}"));
    QVERIFY(!written.contains("zones_data"));

    QCOMPARE(manager_->get_current_project_id(), written["id"]);
    QVERIFY(!manager_->has_unsaved_changes());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).value<ProjectDocument>().name(), QString("Hotel"));
    // Creating a project also puts it at the front of the recent list in the settings.
    const auto recent = storage_->load_settings()["recent_projects"];
    QCOMPARE(recent[0]["id"], written["id"]);
}

// A refused name must leave no trace: no file in the library and no open project.
void TestProjectManager::create_refuses_empty_name() {
    QVERIFY(!manager_->create_new_project(""));
    QVERIFY(QDir(storage_->projects_dir()).isEmpty());
    QVERIFY(manager_->get_current_project_id().is_null());
}

void TestProjectManager::create_on_a_full_disk_writes_nothing() {
    test::LogCapture log;
    // Makes writes fail with "no space left" at the writing step until the object goes out of
    // scope at the end of the test.
    const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Write, ENOSPC);
    QSignalSpy loaded(manager_.get(), &ProjectManager::project_loaded);
    QVERIFY(!manager_->create_new_project("Hotel"));
    // No empty project file and no settings file; nothing opened.
    QVERIFY(QDir(storage_->projects_dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!QFileInfo::exists(storage_->settings_file()));
    QVERIFY(manager_->get_current_project_id().is_null());
    QCOMPARE(loaded.count(), 0);
    // Compared as a prefix, because the file name holds an id that the test does not know.
    QVERIFY(manager_->last_save_error().startsWith("Not saved: the disk is full (" +
                                                   storage_->projects_dir() + "/"));
    QVERIFY(!log.contains("Project saved successfully"));
}

// The first save has to succeed, so the fault is set up only after the project exists and its
// bytes have been read for comparison.
void TestProjectManager::save_on_a_full_disk_keeps_file_and_changes() {
    QVERIFY(manager_->create_new_project("Hotel"));
    const QString path = *storage_->project_file_path(manager_->get_current_project_id());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    manager_->mark_modified();

    // Here the data can be written but fails when it is flushed, and the cause is an exceeded
    // quota. The user gets the same "disk is full" message as for ENOSPC.
    const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Sync, EDQUOT);
    QSignalSpy saved(manager_.get(), &ProjectManager::project_saved);
    QVERIFY(!manager_->save_project());
    QCOMPARE(manager_->last_save_error(),
             QStringLiteral("Not saved: the disk is full (%1)").arg(path));
    QCOMPARE(saved.count(), 0);
    // The flag must survive the failed save, or the user could close the project without being
    // asked about the lost work.
    QVERIFY(manager_->has_unsaved_changes());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The previous version has to be intact byte for byte, even though the new one got as far as
    // the sync step.
    QCOMPARE(file.readAll(), before);
}

void TestProjectManager::create_keeps_previous_scale() {
    QVERIFY(manager_->create_new_project("First"));
    // A new project takes the factor the manager holds at that moment, so the second one is
    // written with 30.0 and not with the starting 12.0.
    manager_->get_scale_manager().set_scale_factor(30.0);
    const auto second = manager_->create_new_project("Second");
    QCOMPARE(second->scale_data()["scale_factor"].get<double>(), 30.0);
}

// Both calls normally fall within the same second, so an id taken from the clock alone would
// repeat and B would overwrite the file of A. Loading A by its id and counting two summaries shows
// that it did not.
void TestProjectManager::creations_within_one_second_get_distinct_ids() {
    const auto first = manager_->create_new_project("A");
    const auto second = manager_->create_new_project("B");
    QVERIFY(first && second);
    QVERIFY(first->id_text() != second->id_text());
    QCOMPARE(storage_->load_project(first->id())->name(), QString("A"));
    QCOMPARE(storage_->get_project_summaries().size(), size_t(2));
}

void TestProjectManager::load_clears_flags_and_loads_scale() {
    QVERIFY(storage_->save_project(parse_or_fail(
        "{\"id\": 100, \"name\": \"Scaled\", \"scale_data\": {\"scale_factor\": 48.0}}")));
    QVERIFY(storage_->save_project(parse_or_fail("{\"id\": 101, \"name\": \"No scale\"}")));
    QSignalSpy loaded(manager_.get(), &ProjectManager::project_loaded);
    QSignalSpy changed(manager_.get(), &ProjectManager::scale_changed);
    // Marked by hand so that the first load has a flag to clear.
    manager_->mark_modified();

    QVERIFY(manager_->load_project(100));
    QVERIFY(!manager_->has_unsaved_changes());
    QCOMPARE(manager_->get_scale_manager().get_scale_factor(), 48.0);
    QVERIFY(manager_->load_project(101)); // no scale section: the scale stays
    QCOMPARE(manager_->get_scale_manager().get_scale_factor(), 48.0);
    QCOMPARE(loaded.count(), 2);
    // Loading moves the factor to 48.0 without scale_changed. Otherwise opening a project could be
    // mistaken for a calibration by the user.
    QCOMPARE(changed.count(), 0);
    QVERIFY(!manager_->has_unsaved_changes());
}

void TestProjectManager::load_of_missing_project_fails() {
    QVERIFY(!manager_->load_project(999));
    // A null id, and below it a text that would lead out of the projects directory, fail like an
    // unknown number.
    QVERIFY(!manager_->load_project(Json()));
    QVERIFY(!manager_->load_project("../999"));
    // After failed loads there is still no open project, so the accessor gives null.
    QVERIFY(!manager_->get_current_project_data());
}

void TestProjectManager::zones_section_scale_wins() {
    // The outlines were drawn at the zones section's factor, so the window
    // and the command line both take it over the project's scale section.
    QVERIFY(storage_->save_project(
        parse_or_fail("{\"id\": 110, \"name\": \"Two scales\", \"scale_data\": {\"scale_factor\": "
                      "48.0}, \"zones_data\": "
                      "{\"scale_factor\": 20.0, \"zones\": []}}")));
    QVERIFY(manager_->load_project(110));
    QCOMPARE(manager_->get_scale_manager().get_scale_factor(), 20.0);
    // The two factors in the file differ, but settling on one of them while loading is not an
    // edit.
    QVERIFY(!manager_->has_unsaved_changes());
}

void TestProjectManager::scale_change_is_one_step_with_the_areas() {
    QVERIFY(manager_->create_new_project("P"));
    QVERIFY(manager_->update_project_data(parse_or_fail(SQUARE_ZONES), "zones_data"));
    // Saving makes this the clean state that the undo at the end must return to.
    QVERIFY(manager_->save_project());
    QSignalSpy scale(manager_.get(), &ProjectManager::scale_changed);

    // Setting the factor is enough: the manager itself records the undo step and recomputes the
    // areas.
    QVERIFY(manager_->get_scale_manager().set_scale_factor(24.0));
    QCOMPARE(scale.count(), 1);
    QVERIFY(manager_->has_unsaved_changes());
    const ZoneRecord zone = manager_->design().zones().first();
    // 240 pixels at 24 per foot are 10 feet, so the square measures 100 square feet.
    QCOMPARE(*zone.area(), 100.0);
    QCOMPARE(manager_->design().undo_stack().undoText(), QString("Calibrate Scale"));

    manager_->design().undo_stack().undo();
    QCOMPARE(manager_->get_scale_manager().get_scale_factor(), 12.0);
    // Undo puts back the stored null and does not compute 400 for the old factor. The local zone
    // sees this without being fetched again, as it shares its record with the design.
    QVERIFY(!zone.area());
    QVERIFY(!manager_->has_unsaved_changes());
}

// The unsaved state follows the undo stack's position relative to the last save, and not the mere
// fact that something was edited.
void TestProjectManager::undoing_to_the_saved_state_leaves_nothing_unsaved() {
    QVERIFY(manager_->create_new_project("P"));
    QVERIFY(manager_->update_project_data(parse_or_fail(SQUARE_ZONES), "zones_data"));
    QVERIFY(manager_->save_project());
    QSignalSpy changed(manager_.get(), &ProjectManager::project_changed);
    DesignDocument& design = manager_->design();

    QVERIFY(design.delete_zone("z"));
    QVERIFY(manager_->has_unsaved_changes());
    QCOMPARE(changed.count(), 1);
    design.undo_stack().undo();
    QVERIFY(!manager_->has_unsaved_changes());
    // Undo announces a change too, even though it leads back to the saved state; a listener has to
    // ask has_unsaved_changes() to tell the difference.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(design.zones().size(), 1);

    // Saved while a step is done: undoing it is a change again.
    design.undo_stack().redo();
    // This save moves the clean point behind the deletion, so the state from before the deletion
    // now counts as unsaved.
    QVERIFY(manager_->save_project());
    QVERIFY(!manager_->has_unsaved_changes());
    design.undo_stack().undo();
    QVERIFY(manager_->has_unsaved_changes());
}

void TestProjectManager::update_project_data_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("zones section") << QString(SQUARE_ZONES) << "zones_data" << true;
    QTest::newRow("other section") << "{\"z1\": {}}"
                                   << "speaker_layout" << true;
    QTest::newRow("keys merged") << "{\"client_name\": \"ACME\"}"
                                 << "" << true;
    // Data for the zones, like data to be merged, must be a JSON object. An array or a plain
    // number is refused.
    QTest::newRow("zones not object") << "[1]"
                                      << "zones_data" << false;
    QTest::newRow("merge not object") << "5"
                                      << "" << false;
}

void TestProjectManager::update_project_data() {
    QFETCH(QString, data);
    QFETCH(QString, section);
    QFETCH(bool, accepted);
    // Without an open project even a valid object is refused.
    QVERIFY(!manager_->update_project_data(Json::object()));
    QVERIFY(manager_->create_new_project("P"));
    QSignalSpy changed(manager_.get(), &ProjectManager::project_changed);
    QCOMPARE(manager_->update_project_data(parse_or_fail(data.toStdString()), section), accepted);
    // A refused update must leave no mark: no unsaved flag and no project_changed signal.
    QCOMPARE(manager_->has_unsaved_changes(), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    // A replaced section is what the design shows from now on.
    if (accepted && section == "zones_data")
        QCOMPARE(manager_->design().zones().size(), 1);
}

void TestProjectManager::save_writes_live_zones_and_clears_flags() {
    QVERIFY(manager_->create_new_project("P"));
    ZoneRecord zone;
    zone.set_id("live");
    manager_->design().add_zone(zone, "Draw Zone");
    zone.set("ceiling_height", 15.0); // the design holds the record itself
    manager_->get_scale_manager().set_scale_factor(36.0);
    QSignalSpy saved(manager_.get(), &ProjectManager::project_saved);

    QVERIFY(manager_->save_project());
    QVERIFY(!manager_->has_unsaved_changes());
    QCOMPARE(saved.count(), 1);
    const Json written = *json_io::read_file(
        storage_->projects_dir() + "/" + manager_->get_current_project_data()->id_text() + ".json");
    // The height was set after add_zone(), so finding it in the file shows that saving writes the
    // design's present records and not a copy from the time the zone was added.
    QCOMPARE(written["zones_data"]["zones"][0]["ceiling_height"].get<double>(), 15.0);
    QCOMPARE(written["scale_data"]["scale_factor"].get<double>(), 36.0);
}

void TestProjectManager::save_thumbnail_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("with_renderer");
    QTest::addColumn<QString>("expected"); // "keep", "placeholder" or "rendered"
    // A renderer is available, yet the stored picture stays, since the design did not change after
    // the flags were reset.
    QTest::newRow("design unchanged") << false << true << "keep";
    QTest::newRow("no renderer") << true << false << "placeholder";
    QTest::newRow("renderer") << true << true << "rendered";
}

void TestProjectManager::save_thumbnail() {
    QFETCH(bool, changed);
    QFETCH(bool, with_renderer);
    QFETCH(QString, expected);
    QVERIFY(manager_->create_new_project("P"));
    // This text is no picture. Finding it again after the save proves that the thumbnail was left
    // alone.
    manager_->get_current_project_data()->set("preview_thumbnail", "old");
    QVERIFY(manager_->update_project_data(parse_or_fail(SQUARE_ZONES), "zones_data"));
    // Replacing the zones counts as a change. The reset leaves the rename below as the only thing
    // that can make the thumbnail out of date.
    manager_->reset_modification_flags();
    if (changed)
        manager_->design().set_zone_fields("z", Json{{"name", "Hall"}}, "Change Name");
    QImage rendered(300, 200, QImage::Format_RGB32);
    rendered.fill(Qt::red);
    if (with_renderer) {
        // Gives a picture for 300 by 200 alone, so a request for another size yields empty text
        // and fails the size check. The picture is captured by reference, so the renderer may be
        // called only while this function runs.
        manager_->set_thumbnail_renderer([&](int w, int h) {
            return w == 300 && h == 200 ? thumbnail::image_to_base64(rendered) : QString();
        });
    }

    QVERIFY(manager_->save_project());
    const QString stored =
        *storage_->load_project(manager_->get_current_project_id())->preview_thumbnail();
    if (expected == "keep") {
        QCOMPARE(stored, QString("old"));
    } else {
        const QImage image = thumbnail::base64_to_image(stored);
        QCOMPARE(image.size(), QSize(300, 200));
        // The corner's colour tells the two pictures apart: red from the renderer, light grey from
        // the placeholder.
        QCOMPARE(image.pixelColor(0, 0),
                 expected == "rendered" ? QColor(Qt::red) : QColor(240, 240, 240));
    }
}

void TestProjectManager::save_without_project_fails() {
    QVERIFY(!manager_->save_project());
}

void TestProjectManager::edited_details_keep_unsaved_editor_work() {
    const auto created =
        manager_->create_new_project("Before", "", parse_or_fail("{\"client_name\": \"X\"}"));
    QVERIFY(manager_->update_project_data(parse_or_fail(SQUARE_ZONES), "zones_data"));
    // Kept to check later that the design still holds this very record, not just one with equal
    // content.
    const ZoneRecord live = manager_->get_current_project_data()->zones_data()->zones()[0];

    // The browser saved the edited details from its own copy of the project.
    Json details = storage_->load_project(created->id())->to_json();
    details["name"] = "After";
    details["client_name"] = "Y";
    // The copy's zones are emptied on purpose: if the update took them over, the square from the
    // editor would be lost.
    details["zones_data"] = Json::object();
    // The saved file's speaker lines are older than the editor's; its line
    // voltage is a detail of the dialog.
    manager_->get_current_project_data()->set("circuits", parse_or_fail("[{\"name\": \"A\"}]"));
    details["circuits"] = Json::array();
    details["line_voltage"] = 100;
    QVERIFY(storage_->save_project(details));
    // Takes over what the dialog edits, here the name, the client and the line voltage. Zones and
    // circuits stay as the editor has them.
    QVERIFY(manager_->update_project_details(details));

    ProjectDocument* open = manager_->get_current_project_data();
    QCOMPARE(open->name(), QString("After"));
    QCOMPARE(open->text_or("client_name"), QString("Y"));
    QCOMPARE(open->value("circuits").size(), size_t(1));
    QCOMPARE(open->value("line_voltage"), Json(100));
    QVERIFY(open->zones_data()->zones()[0].same_record(live));
    // The new details are on disk already, but the zones and circuits of the editor are not, so
    // the project must still count as unsaved.
    QVERIFY(manager_->has_unsaved_changes());

    QVERIFY(manager_->save_project());
    const auto reloaded = storage_->load_project(created->id());
    QCOMPARE(reloaded->name(), QString("After"));
    // The file had been overwritten with empty zones. Saving from the editor brings the one zone
    // back.
    QCOMPARE(reloaded->zones_data()->zones().size(), 1);
}

// The details must carry the id of the open project. They are refused with nothing open, with a
// foreign id, without an id, and when they are not an object; the open project keeps its name.
void TestProjectManager::edited_details_of_another_project_are_refused() {
    QVERIFY(!manager_->update_project_details(parse_or_fail("{\"id\": 1, \"name\": \"x\"}")));
    QVERIFY(manager_->create_new_project("Open"));
    QVERIFY(!manager_->update_project_details(parse_or_fail("{\"id\": 1, \"name\": \"x\"}")));
    QVERIFY(!manager_->update_project_details(parse_or_fail("{\"name\": \"x\"}")));
    QVERIFY(!manager_->update_project_details(Json::array()));
    QCOMPARE(manager_->get_current_project_data()->name(), QString("Open"));
}

void TestProjectManager::restore_backup_of_open_project_reopens_it() {
    QVERIFY(storage_->save_project(parse_or_fail(
        "{\"id\": 200, \"name\": \"V1\", \"scale_data\": {\"scale_factor\": 18.0}}")));
    // Saving over an existing id keeps the replaced version as a backup, so the history holds V1
    // when the project is opened.
    QVERIFY(storage_->save_project(parse_or_fail(
        "{\"id\": 200, \"name\": \"V2\", \"scale_data\": {\"scale_factor\": 36.0}}")));
    QVERIFY(manager_->load_project(200));
    manager_->mark_modified();
    // Created after the first load, so it counts only the reopening caused by the restore.
    QSignalSpy loaded(manager_.get(), &ProjectManager::project_loaded);

    const auto history = manager_->get_project_history();
    QCOMPARE(history->size(), size_t(1));
    QVERIFY(manager_->restore_backup(history->front().path));
    QCOMPARE(manager_->get_current_project_data()->name(), QString("V1"));
    // The scale must follow the restored version: 18.0 from V1 in place of 36.0 from V2.
    QCOMPARE(manager_->get_scale_manager().get_scale_factor(), 18.0);
    QVERIFY(!manager_->has_unsaved_changes());
    QCOMPARE(loaded.count(), 1);
    // The restore first backs up the V2 file it replaces, so the history grows from one entry to
    // two and the restore can itself be reversed.
    QCOMPARE(manager_->get_project_history()->size(), size_t(2));
}

// Restoring a project that is not open touches its file only. The open project keeps its unsaved
// flag and is not loaded again.
void TestProjectManager::restore_backup_of_other_project_leaves_open_one() {
    QVERIFY(storage_->save_project(parse_or_fail("{\"id\": 300, \"name\": \"Other V1\"}")));
    QVERIFY(storage_->save_project(parse_or_fail("{\"id\": 300, \"name\": \"Other V2\"}")));
    QVERIFY(storage_->save_project(parse_or_fail("{\"id\": 301, \"name\": \"Open\"}")));
    QVERIFY(manager_->load_project(301));
    manager_->mark_modified();
    QSignalSpy loaded(manager_.get(), &ProjectManager::project_loaded);

    QVERIFY(manager_->restore_backup(storage_->get_project_backups(300).front().path));
    QCOMPARE(storage_->load_project(300)->name(), QString("Other V1"));
    QCOMPARE(manager_->get_current_project_data()->name(), QString("Open"));
    QVERIFY(manager_->has_unsaved_changes());
    QCOMPARE(loaded.count(), 0);
    // An empty path and a path to no file both fail with a plain false.
    QVERIFY(!manager_->restore_backup(QString()));
    QVERIFY(!manager_->restore_backup(storage_->backups_dir() + "/missing.json"));
}

void TestProjectManager::history_needs_an_open_project() {
    QVERIFY(!manager_->get_project_history());
    QVERIFY(manager_->create_new_project("P"));
    // An open project without backups gives an empty list, which differs from the missing result
    // above. Creating it wrote the file once, so there was no older version to keep.
    QVERIFY(manager_->get_project_history()->empty());
}

void TestProjectManager::placeholder_thumbnail_decodes() {
    // No renderer is set here, so generate_thumbnail() falls back to the placeholder.
    const QImage image = thumbnail::base64_to_image(manager_->generate_thumbnail());
    QCOMPARE(image.size(), QSize(300, 200));
    QCOMPARE(image.pixelColor(0, 0), QColor(240, 240, 240));
    QCOMPARE(image.pixelColor(5, 100), QColor(200, 200, 200));
    bool has_text = false;
    // Looks along the middle row for a dark pixel. The shapes of the letters depend on the
    // installed fonts, so one pixel below lightness 100 is enough; the greys checked above, 240
    // and 200, are too light to count.
    for (int x = 0; x < 300 && !has_text; ++x)
        has_text = image.pixelColor(x, 100).lightness() < 100;
    QVERIFY(has_text);
    // The placeholder follows the size it is asked for and is not fixed at 300 by 200.
    QCOMPARE(thumbnail::base64_to_image(thumbnail::generate_placeholder(120, 80)).size(),
             QSize(120, 80));
}

void TestProjectManager::thumbnail_text_that_is_no_image_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not base64") << "***not base64***";
    // Valid base64 whose bytes are plain text, so decoding works and reading a picture from it
    // must fail.
    QTest::newRow("base64 of text") << QString::fromLatin1(QByteArray("hello").toBase64());
}

void TestProjectManager::thumbnail_text_that_is_no_image() {
    QFETCH(QString, text);
    // Bad text gives a null image, which callers can test for before they draw it.
    QVERIFY(thumbnail::base64_to_image(text).isNull());
}

DZ_TEST_MAIN(TestProjectManager)
#include "tst_project_manager.moc"
