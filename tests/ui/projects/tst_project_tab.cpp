/*
 * Drives the project browser page against real files on disk. A typical test writes JSON documents
 * into the projects folder, builds a ProjectTab over the fixture's Storage and ProjectManager,
 * clicks a button or calls a load method, then compares files, signals, rows and the details
 * panel. The page reads the folder when it is built, so files come first unless a test is about
 * later changes. Dialogs run to their end inside the click that opens them, so replies have to be
 * queued in Answers or DialogScript beforehand.
 */
#include "support/dialog_script.h"
#include "support/test_env.h"

#include "core/document/project_manager.h"
#include "core/persistence/project_id.h"
#include "core/persistence/storage.h"
#include "core/support/atomic_file.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/standard_dialog.h"
#include "ui/projects/project_details_format.h"
#include "ui/projects/project_details_widget.h"
#include "ui/projects/project_dialog.h"
#include "ui/projects/project_item_widget.h"
#include "ui/projects/project_tab.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <cerrno>
#include <cmath>
#include <deque>
#include <functional>

using namespace divuzez;

namespace {

// Answers every dialog the page opens: file choosers take the queued paths,
// the project dialog is filled by `fill_project`, and alerts and questions
// press the queued button (Escape when none is queued).
class Answers {
public:
    // The lambda keeps a pointer to this object, so an Answers must stay where it was created and
    // live through every click that it is meant to answer.
    Answers() : responder_([this](QDialog& dialog) { return respond(dialog); }) {}

    std::deque<QString> files;
    std::deque<QString> buttons;
    std::deque<QString> items; // chosen in the next choice dialogs
    // Returning true presses the form's accept button, so the form's own validation still runs.
    // Returning false, or leaving this unset, cancels the form.
    std::function<bool(ProjectDialog&)> fill_project;
    QStringList messages;  // "title|message" of every standard dialog
    QStringList proposals; // file proposed by each save dialog
    QStringList choices;   // items offered by the choice dialogs

private:
    // Picks the reply by the dialog's type; the first cast that succeeds decides. The returned
    // number is what the code that opened the dialog receives as its result.
    int respond(QDialog& dialog) {
        if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
            // Recorded before selectFile() replaces the proposal with the queued path. value(0)
            // gives an empty string when the chooser has nothing selected.
            proposals << chooser->selectedFiles().value(0);
            if (files.empty()) {
                return int(QDialog::Rejected);
            }
            chooser->selectFile(files.front());
            files.pop_front();
            return int(QDialog::Accepted);
        }
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
            messages << input->windowTitle() + "|" + input->labelText();
            choices << input->comboBoxItems();
            if (items.empty()) {
                return int(QDialog::Rejected);
            }
            input->setTextValue(items.front());
            items.pop_front();
            return int(QDialog::Accepted);
        }
        if (auto* project = qobject_cast<ProjectDialog*>(&dialog)) {
            if (fill_project && fill_project(*project)) {
                project->accept_button()->click();
                // The real result is passed on, not a fixed Accepted: if validation refuses the
                // form, the page under test must not be told that it was accepted.
                return project->result();
            }
            return int(QDialog::Rejected);
        }
        if (auto* standard = qobject_cast<StandardDialog*>(&dialog)) {
            messages << standard->title_text() + "|" + standard->message_text();
            // A label is taken from the queue even if this dialog turns out to have no such
            // button. An alert that comes earlier than planned therefore uses up the answer meant
            // for a later question, so labels are best queued right before the click that needs
            // them.
            const QString wanted = buttons.empty() ? QString() : buttons.front();
            if (!buttons.empty()) {
                buttons.pop_front();
            }
            if (QPushButton* button = standard->button(wanted)) {
                button->click();
                return dialog.result();
            }
        }
        // Also reached by dialogs of other types and by a label that matches no button. An
        // unexpected dialog is closed instead of blocking the test.
        dialog.reject();
        return dialog.result();
    }

    // Declared after the queues and records so that it is destroyed before them. No dialog can
    // then be passed to respond() once those members are gone.
    ScopedDialogResponder responder_;
};

// The text must be valid JSON, because the parse result is dereferenced without a check.
Json parse_json(const QString& text) {
    return *json_io::parse(text.toStdString());
}

// A file that gives no value is turned into JSON null. damaged_file_is_listed_and_restored relies
// on this to see that the damaged file is still unreadable.
Json read_json(const QString& path) {
    const std::optional<Json> value = json_io::read_file(path);
    return value ? *value : Json();
}

// Reads the tooltips, since the visible labels may contain invisible break points or be wrapped.
// The names are sorted, so the expected lists are written in sorted order and say nothing about
// the order on the page.
QStringList row_names(const ProjectTab& tab) {
    QStringList names;
    for (int row = 0; row < tab.project_list()->count(); ++row) {
        const QWidget* widget = tab.project_list()->itemWidget(tab.project_list()->item(row));
        names << widget->findChild<QLabel*>("item_name")->toolTip();
    }
    names.sort();
    return names;
}

// U+200B is the zero width space used as a break point in long labels; it is removed so that names
// can be compared directly. text() returns a copy, so the label itself is unchanged. The result is
// empty when no project is shown.
QString shown_name(const ProjectTab& tab) {
    const auto* label = tab.details_widget()->findChild<QLabel*>("value_name");
    return tab.details_widget()->is_showing_project() && label != nullptr
               ? label->text().remove(QChar(0x200B))
               : QString();
}

// The delete button is the reference, and a warning is logged when open, edit or export differs
// from it. Damaged projects are such a case, with delete enabled and open and edit disabled, so
// their test asks the buttons one by one.
bool project_buttons_enabled(const ProjectTab& tab) {
    const bool enabled = tab.delete_button()->isEnabled();
    for (const QPushButton* button : {tab.open_button(), tab.edit_button(), tab.export_button()}) {
        if (button->isEnabled() != enabled) {
            qWarning("project buttons disagree");
        }
    }
    return enabled;
}

} // namespace

// init() and cleanup() run around each test and also around each row of a table-driven one, so
// rows cannot see each other's files.
class TestProjectTab : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lists_projects_and_repairs();
    void preview_shows_details_without_selecting();
    void load_project_data_emits_selection();
    void load_project_for_main_window();
    void open_in_editor_requests_main_window();
    void new_project_creates_and_selects();
    void new_project_cancelled_changes_nothing();
    void new_project_on_a_full_disk_says_why();
    void edit_details_keeps_sections();
    void edit_details_of_open_project_keeps_editor_work();
    void import_stores_under_own_id();
    void import_over_stored_project_asks_data();
    void import_over_stored_project_asks();
    void import_refuses_bad_files_data();
    void import_refuses_bad_files();
    void delete_asks_and_removes();
    void export_writes_last_saved_version();
    void export_failure_is_reported();
    void file_deleted_while_listed();
    void odd_values_are_shown_safely();
    void non_finite_texts_are_listed();
    void long_texts_are_cut_before_reaching_labels();
    void damaged_file_is_listed_and_restored_data();
    void damaged_file_is_listed_and_restored();

private:
    // Writes past Storage, so no backup is made and no keys are added, and the file name may
    // differ from the id inside. A failing QVERIFY in a helper leaves only the helper: the failure
    // is recorded, but the calling test continues.
    void write_project(const QString& file_name, const Json& project) {
        QVERIFY(json_io::write_file_atomic(QDir(storage_->projects_dir()).filePath(file_name),
                                           project, json_io::TextMode::AsciiEscaped));
    }
    // The file name is the id followed by ".json", so a project with id 100 lives in 100.json.
    QString project_path(const QString& id) const {
        return QDir(storage_->projects_dir()).filePath(id + ".json");
    }

    // Declared before manager_, which is built from it. If cleanup() does not get to run, the
    // members are still destroyed in the right order.
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<ProjectManager> manager_;
};

// Storage comes first because it knows the paths. Both folders are emptied and created again, and
// the settings file, which holds the recent projects, is removed. The manager is built last so
// that it starts from this clean state.
void TestProjectTab::init() {
    storage_ = std::make_unique<Storage>();
    QDir(storage_->projects_dir()).removeRecursively();
    QDir(storage_->backups_dir()).removeRecursively();
    QDir().mkpath(storage_->projects_dir());
    QDir().mkpath(storage_->backups_dir());
    QFile::remove(storage_->settings_file());
    manager_ = std::make_unique<ProjectManager>(*storage_);
}

void TestProjectTab::cleanup() {
    // The manager was built on the storage, so it has to go before the storage does.
    manager_.reset();
    storage_.reset();
}

void TestProjectTab::lists_projects_and_repairs() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    write_project("200.json", parse_json("{\"name\": \"Id from file name\"}"));
    write_project("300.json", parse_json("{\"id\": 300}"));
    write_project("notanumber.json", parse_json("{\"name\": \"No usable id\"}"));
    write_project("400.json", parse_json(QString::fromUtf8(
                                  "{\"id\": 400, \"name\": \"Caf\u00e9 \u6771\u4eac\"}")));
    QFile broken(project_path("500"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{not json");
    broken.close();

    ProjectTab tab(*storage_, *manager_);
    // Six files give five rows. 200.json has no id and takes it from its file name; 300.json has
    // no name and is labelled with its id; 500.json cannot be parsed and is listed by file name.
    // notanumber.json offers an id neither inside nor in its name, so it is left out.
    QCOMPARE(row_names(tab),
             (QStringList{"500.json", "Alpha", QString::fromUtf8("Caf\u00e9 \u6771\u4eac"),
                          "Id from file name", "Unnamed Project 300"}));
    // Nothing is selected after the page is built, so the buttons that act on a project are off,
    // while new and import need no selection.
    QVERIFY(!project_buttons_enabled(tab));
    QVERIFY(tab.new_button()->isEnabled() && tab.import_button()->isEnabled());
    QVERIFY(!tab.details_widget()->is_showing_project());
    QVERIFY(tab.current_project_id().isEmpty());
    // Listing repairs nothing on disk.
    QVERIFY(!read_json(project_path("200")).contains("id"));
}

void TestProjectTab::preview_shows_details_without_selecting() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);

    auto* list = tab.project_list();
    const QRect row = list->visualItemRect(list->item(0));
    tab.resize(1000, 700);
    tab.show();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(tab.current_project_id(), QString("100"));
    QCOMPARE(shown_name(tab), QString("Alpha"));
    QVERIFY(project_buttons_enabled(tab));
    // A single click is only a preview. It fills the details and sets the page's current id, but
    // it neither announces a selection nor opens the project in the manager.
    QCOMPARE(selected.count(), 0);
    QVERIFY(manager_->get_current_project_id().is_null());

    // An unknown or empty id is refused without touching the selection, so 100 stays current.
    QVERIFY(!tab.select_project_by_id("999"));
    QVERIFY(!tab.select_project_by_id(QString()));
    QCOMPARE(tab.current_project_id(), QString("100"));

    list->clearSelection();
    QVERIFY(!project_buttons_enabled(tab));
    QVERIFY(tab.current_project_id().isEmpty());
    QVERIFY(!tab.details_widget()->is_showing_project());
}

void TestProjectTab::load_project_data_emits_selection() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    write_project("101.json", parse_json("{\"id\": 101}"));
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);
    Answers answers;

    QVERIFY(tab.load_project_data("100"));
    // takeFirst() also removes the signal from the spy, so a later count of 0 means that nothing
    // new was emitted.
    QCOMPARE(selected.takeFirst(), (QVariantList{"100", "Alpha"}));
    QVERIFY(tab.load_project_data("101"));
    // The signal carries plain "Unnamed Project" for a project without a name, without the id that
    // the row label adds.
    QCOMPARE(selected.takeFirst(), (QVariantList{"101", "Unnamed Project"}));
    QVERIFY(answers.messages.isEmpty());

    QVERIFY(!tab.load_project_data("404"));
    QCOMPARE(answers.messages, QStringList{"Error|Failed to load project 404"});
    QCOMPARE(selected.count(), 0);
    // The failed load leaves the page on the project loaded before it, not on an empty selection.
    QCOMPARE(tab.current_project_id(), QString("101"));
}

void TestProjectTab::load_project_for_main_window() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);

    // A project written after the list was built is found by one rebuild.
    write_project("200.json", parse_json("{\"id\": 200, \"name\": \"Later\"}"));
    QVERIFY(manager_->load_project(Json(200)));
    // Marks the open project as changed so that the check after loading can show that
    // load_project() leaves it without unsaved changes.
    manager_->mark_modified();
    QVERIFY(tab.load_project("200"));
    QCOMPARE(selected.takeFirst(), (QVariantList{"200", "Later"}));
    QCOMPARE(tab.project_list()->currentItem()->data(Qt::UserRole).toString(), QString("200"));
    QVERIFY(!manager_->has_unsaved_changes());

    // Neither id matches a file. Both calls return false and no selection is announced.
    QVERIFY(!tab.load_project("404"));
    QVERIFY(!tab.load_project(QString()));
    QCOMPARE(selected.count(), 0);
}

void TestProjectTab::open_in_editor_requests_main_window() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    write_project("200.json", parse_json("{\"id\": 200, \"name\": \"Beta\"}"));
    ProjectTab tab(*storage_, *manager_);
    tab.resize(1000, 700);
    tab.show();
    QSignalSpy open(&tab, &ProjectTab::open_project_requested);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);

    QVERIFY(tab.select_project_by_id("100"));
    tab.open_button()->click();
    // The page only asks for the project to be opened. Loading is left to whoever is connected to
    // this signal, which is why project_selected stays silent throughout the test.
    QCOMPARE(open.takeFirst(), QVariantList{"100"});

    auto* list = tab.project_list();
    // Looks Beta up by the id kept under Qt::UserRole instead of assuming which of the two rows
    // comes first.
    QListWidgetItem* beta =
        list->item(0)->data(Qt::UserRole) == "200" ? list->item(0) : list->item(1);
    const QPoint centre = list->visualItemRect(beta).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    // A real double click is preceded by an ordinary click, so both are sent. Together they must
    // lead to one open request, not two.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.takeFirst(), QVariantList{"200"});
    QCOMPARE(tab.current_project_id(), QString("200"));
    QCOMPARE(selected.count(), 0);
}

void TestProjectTab::new_project_creates_and_selects() {
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);
    Answers answers;
    answers.fill_project = [](ProjectDialog& dialog) {
        dialog.name_edit()->setText(QString::fromUtf8("  Th\u00e9\u00e2tre  "));
        dialog.description_edit()->setPlainText("Stage and foyer");
        dialog.client_edit()->setText("City");
        return true;
    };
    // The whole chain runs inside this call: the form opens, Answers fills and accepts it, the
    // project is saved, the list is rebuilt and the new row selected. Everything below can
    // therefore be checked without waiting.
    tab.new_button()->click();

    QCOMPARE(selected.count(), 1);
    // The id is made up while the project is created, so the test takes it from the signal and
    // then uses it to find the file.
    const QString id = selected.first().at(0).toString();
    QCOMPARE(selected.first().at(1).toString(), QString::fromUtf8("Th\u00e9\u00e2tre"));
    const Json saved = read_json(project_path(id));
    QCOMPARE(saved["name"], Json(QString::fromUtf8("Th\u00e9\u00e2tre").toStdString()));
    QCOMPARE(saved["description"], Json("Stage and foyer"));
    QCOMPARE(saved["client_name"], Json("City"));
    // A new project receives scale_data although the form has no field for it, but no zones_data.
    QVERIFY(saved.contains("scale_data"));
    QVERIFY(!saved.contains("zones_data"));
    QCOMPARE(tab.current_project_id(), id);
    QVERIFY(project_buttons_enabled(tab));
    // The manager holds the id as JSON, so it is converted to the text used in file names before
    // the comparison. An id without such a form becomes an empty string and fails the check.
    QCOMPARE(project_id_stem(manager_->get_current_project_id()).value_or(QString()), id);
    QCOMPARE(row_names(tab), QStringList{QString::fromUtf8("Th\u00e9\u00e2tre")});
    QVERIFY(answers.messages.isEmpty());
}

// The full-disk story of a new project: a clear message, no empty project
// file, no empty settings file, nothing opened.
void TestProjectTab::new_project_on_a_full_disk_says_why() {
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);
    Answers answers;
    answers.fill_project = [](ProjectDialog& dialog) {
        dialog.name_edit()->setText("Copper Table");
        return true;
    };
    // Set up after the page has been built and right before the click, so the failing write is the
    // one made while the project is saved.
    const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Write, ENOSPC);
    tab.new_button()->click();
    QCOMPARE(selected.count(), 0);
    QCOMPARE(answers.messages.size(), 1);
    // Only the beginning is compared, up to the slash after the folder, because the file name
    // contains an id that the test does not know.
    QVERIFY2(answers.messages.first().startsWith("Error|Not saved: the disk is full (" +
                                                 storage_->projects_dir() + "/"),
             qPrintable(answers.messages.first()));
    // Hidden files are listed too, so a temporary file left behind by the failed write would also
    // be noticed.
    QVERIFY(QDir(storage_->projects_dir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(!QFileInfo::exists(storage_->settings_file()));
    QVERIFY(manager_->get_current_project_id().is_null());
}

void TestProjectTab::new_project_cancelled_changes_nothing() {
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);
    Answers answers;
    answers.fill_project = [](ProjectDialog& dialog) {
        dialog.name_edit()->setText("Never");
        return false;
    };
    // The name was typed, but the form is then cancelled. No signal, no file and no open project
    // may remain from it.
    tab.new_button()->click();
    QCOMPARE(selected.count(), 0);
    QVERIFY(QDir(storage_->projects_dir()).entryList({"*.json"}).isEmpty());
    QVERIFY(manager_->get_current_project_id().is_null());
}

void TestProjectTab::edit_details_keeps_sections() {
    write_project("100.json",
                  parse_json("{\"id\": 100, \"name\": \"Alpha\", \"created_at\": \"2024-01-01\","
                             " \"scale_data\": {\"scale_factor\": 20.0},"
                             " \"zones_data\": {\"zones\": [{\"id\": 1, \"name\": \"Z\"}]},"
                             " \"speaker_layout\": {\"1\": {}}, \"preview_thumbnail\": \"abc\","
                             " \"unknown\": [1, 2]}"));
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy selected(&tab, &ProjectTab::project_selected);
    QSignalSpy changed(&tab, &ProjectTab::project_details_changed);
    Answers answers;
    answers.fill_project = [](ProjectDialog& dialog) {
        dialog.name_edit()->setText("Alpha Renamed");
        // setCurrentText() on a combo box that is not editable ignores texts missing from the
        // list, so "Approved" has to be one of the regular statuses.
        dialog.status_combo()->setCurrentText("Approved");
        return true;
    };
    QVERIFY(tab.select_project_by_id("100"));
    tab.edit_button()->click();

    const Json saved = read_json(project_path("100"));
    QCOMPARE(saved["name"], Json("Alpha Renamed"));
    QCOMPARE(saved["project_status"], Json("Approved"));
    QCOMPARE(saved["created_at"], Json("2024-01-01"));
    QCOMPARE(saved["scale_data"]["scale_factor"], Json(20.0));
    QCOMPARE(saved["zones_data"]["zones"][0]["name"], Json("Z"));
    QCOMPARE(saved["preview_thumbnail"], Json("abc"));
    QCOMPARE(saved["unknown"], parse_json("[1, 2]"));
    // Saving over the existing file leaves exactly one backup. The fixture wrote the file past
    // Storage, so this backup can only come from the edit.
    QCOMPARE(storage_->get_project_backups(Json(100)).size(), size_t(1));
    // An edit is reported by its own signal and not as a selection. The project is changed on disk
    // without being opened, which is why the manager's current id is still null at the end.
    QCOMPARE(changed.takeFirst(), (QVariantList{"100", "Alpha Renamed"}));
    QCOMPARE(selected.count(), 0);
    QCOMPARE(shown_name(tab), QString("Alpha Renamed"));
    QCOMPARE(row_names(tab), QStringList{"Alpha Renamed"});
    QVERIFY(manager_->get_current_project_id().is_null());

    // Cancelling the dialog writes nothing.
    answers.fill_project = [](ProjectDialog&) { return false; };
    tab.edit_button()->click();
    // A save over an existing file would have added a second backup, so the unchanged count shows
    // that the cancelled form wrote nothing.
    QCOMPARE(storage_->get_project_backups(Json(100)).size(), size_t(1));
}

// The open project exists twice here, in the file and in memory, with different speaker layouts.
// The edit has to put the new details into both copies and leave each layout as it was.
void TestProjectTab::edit_details_of_open_project_keeps_editor_work() {
    write_project("100.json",
                  parse_json("{\"id\": 100, \"name\": \"Alpha\", \"speaker_layout\": {}}"));
    QVERIFY(manager_->load_project(Json(100)));
    // Unsaved editor work: a speaker placed in memory only.
    manager_->get_current_project_data()->set("speaker_layout", parse_json("{\"1\": {\"s\": {}}}"));
    manager_->mark_modified();

    ProjectTab tab(*storage_, *manager_);
    Answers answers;
    answers.fill_project = [](ProjectDialog& dialog) {
        dialog.name_edit()->setText("Alpha Renamed");
        dialog.client_edit()->setText("New Client");
        return true;
    };
    QVERIFY(tab.select_project_by_id("100"));
    tab.edit_button()->click();

    // The file has the new details over the last saved layout...
    QCOMPARE(read_json(project_path("100"))["speaker_layout"], Json::object());
    // ...the open document has both, and still counts as unsaved.
    QCOMPARE(manager_->get_current_project_data()->name(), QString("Alpha Renamed"));
    QCOMPARE(manager_->get_current_project_data()->value("speaker_layout"),
             parse_json("{\"1\": {\"s\": {}}}"));
    QVERIFY(manager_->has_unsaved_changes());

    // Had only the file received the new details, this save would write the old name back over
    // them. Had the edit reloaded the file into memory, the placed speaker would be gone.
    QVERIFY(manager_->save_project());
    const Json saved = read_json(project_path("100"));
    QCOMPARE(saved["name"], Json("Alpha Renamed"));
    QCOMPARE(saved["client_name"], Json("New Client"));
    QCOMPARE(saved["speaker_layout"], parse_json("{\"1\": {\"s\": {}}}"));
}

void TestProjectTab::import_stores_under_own_id() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Old\", \"last_modified\": "
                                         "\"2024-03-05T10:20:30.123456\"}"));
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy imported(&tab, &ProjectTab::project_imported);
    Answers answers;
    const QString source = QDir::home().filePath("incoming.json");
    QVERIFY(json_io::write_file_atomic(
        source, parse_json("{\"id\": 100, \"name\": \"Replaced\", \"custom\": {\"k\": 1}}"),
        json_io::TextMode::Utf8));
    answers.files.push_back(source);
    // The import opens two dialogs in turn: the chooser takes the path, then the question about
    // the existing project takes this label.
    answers.buttons.push_back("Replace");
    tab.import_button()->click();

    const Json saved = read_json(project_path("100"));
    QCOMPARE(saved["name"], Json("Replaced"));
    QCOMPARE(saved["custom"], parse_json("{\"k\": 1}"));
    // The source has neither app_version nor last_modified, so the import goes through a regular
    // save that adds them and does not copy the file byte for byte. The unknown key custom passes
    // through unchanged.
    QCOMPARE(saved["app_version"], Json("0.9.2"));
    QVERIFY(saved.contains("last_modified"));
    const std::vector<BackupInfo> backups = storage_->get_project_backups(Json(100));
    QCOMPARE(backups.size(), size_t(1));
    // The replaced project is kept as the backup, so its old name can still be read there.
    QCOMPARE(read_json(backups.front().path)["name"], Json("Old"));
    QCOMPARE(tab.current_project_id(), QString("100"));
    QCOMPARE(shown_name(tab), QString("Replaced"));
    // U+2068 and U+2069 isolate the name's text direction, so a right-to-left name cannot reorder
    // the sentence around it. Only the day of last_modified is shown, without the time.
    QCOMPARE(answers.messages,
             QStringList{
                 "Import Project|A project with this id already exists: \"\u2068Old\u2069\", last "
                 "modified 2024-03-05. Replace it?"});
    QCOMPARE(imported.takeFirst(), QVariantList{"100"});
    QVERIFY(manager_->get_current_project_id().is_null());
    // Importing is not opening: the manager has no current project, and the list of recent
    // projects stays empty.
    QCOMPARE(storage_->load_settings()["recent_projects"], Json::array());

    // Cancelling the chooser imports nothing.
    tab.import_button()->click();
    // No path was queued, so the chooser was cancelled. A second import of the same id would have
    // left a second backup.
    QCOMPARE(storage_->get_project_backups(Json(100)).size(), size_t(1));
}

// dated_by_file marks the rows whose stored file yields no last_modified; the question then shows
// the file's own modification day. The last column therefore changes how the expected date is
// computed, not what is stored.
void TestProjectTab::import_over_stored_project_asks_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("incoming");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("dated_by_file");
    const QByteArray alpha =
        R"({"id": 100, "name": "Alpha", "last_modified": "2025-01-31T23:59:59"})";
    QTest::newRow("cancel") << alpha << QByteArray(R"({"id": 100, "name": "New"})") << "Cancel"
                            << "Alpha" << false;
    QTest::newRow("escape") << alpha << QByteArray(R"({"id": 100, "name": "New"})")
                            << test::DialogScript::REJECT << "Alpha" << false;
    // The text "100" and the number 100 lead to the same file name, so they count as the same
    // project and the question has to appear.
    QTest::newRow("id written as text")
        << alpha << QByteArray(R"({"id": "100", "name": "New"})") << "Cancel"
        << "Alpha" << false;
    QTest::newRow("stored file without time or name")
        << QByteArray(R"({"id": 100})") << QByteArray(R"({"id": 100, "name": "New"})") << "Cancel"
        << "Unnamed Project" << true;
    // A stored file that cannot be parsed is still not overwritten silently. The question falls
    // back to the default name and the file's date.
    QTest::newRow("stored file unreadable")
        << QByteArray("{not json") << QByteArray(R"({"id": 100, "name": "New"})") << "Cancel"
        << "Unnamed Project" << true;
}

void TestProjectTab::import_over_stored_project_asks() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, incoming);
    QFETCH(QString, answer);
    QFETCH(QString, named);
    QFETCH(bool, dated_by_file);
    // The QFile is closed when the lambda returns, so the content is on disk before the page or
    // the import reads it.
    const auto write = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(project_path("100"), stored);
    const QString source = QDir::home().filePath("incoming.json");
    write(source, incoming);
    // Taken after the stored file has been written and before the import, so it is the date of the
    // file that the question is about.
    const QString date =
        dated_by_file
            ? QFileInfo(project_path("100")).lastModified().toString(QStringLiteral("yyyy-MM-dd"))
            : QStringLiteral("2025-01-31");

    ProjectTab tab(*storage_, *manager_);
    QSignalSpy imported(&tab, &ProjectTab::project_imported);
    test::DialogScript dialogs;
    dialogs.choose_file(source);
    dialogs.answer(answer);
    tab.import_button()->click();

    QCOMPARE(dialogs.titles(), (QStringList{"Open Project", "Import Project"}));
    const test::SeenDialog& question = dialogs.seen().last();
    QCOMPARE(question.message, QString("A project with this id already exists: \"%1\", last "
                                       "modified %2. Replace it?")
                                   .arg(QChar(0x2068) + named + QChar(0x2069), date));
    QCOMPARE(question.buttons, (QStringList{"Cancel", "Replace"}));
    // Declining writes nothing: same file, no backup, no other file.
    QFile file(project_path("100"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), stored);
    QVERIFY(storage_->get_project_backups(Json(100)).empty());
    QCOMPARE(QDir(storage_->projects_dir()).entryList(QDir::Files), QStringList{"100.json"});
    QCOMPARE(imported.count(), 0);
    // The chooser and the question are all there is: declining brings up no further message.
    QCOMPARE(dialogs.seen().size(), 2);
}

// The messages tell two stages apart. Text that cannot be parsed fails as "open", while JSON that
// parses but lacks a usable id or name fails as "import". Only the start is compared, so a prefix
// ending in a colon leaves room for a reason that varies.
void TestProjectTab::import_refuses_bad_files_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not json") << QByteArray("this is not json") << "Error|Failed to open project: ";
    QTest::newRow("empty file") << QByteArray() << "Error|Failed to open project: ";
    QTest::newRow("list") << QByteArray("[1, 2]") << "Error|Failed to import project";
    QTest::newRow("no id") << QByteArray("{\"name\": \"A\"}") << "Error|Failed to import project";
    QTest::newRow("no name") << QByteArray("{\"id\": 5}") << "Error|Failed to import project";
    QTest::newRow("id with slash")
        << QByteArray("{\"id\": \"../evil\", \"name\": \"A\"}") << "Error|Failed to import project";
    // The four backslashes in the source are two in the file, which JSON reads as one, so the id
    // is a, a backslash and b.
    QTest::newRow("id with backslash")
        << QByteArray("{\"id\": \"a\\\\b\", \"name\": \"A\"}") << "Error|Failed to import project";
    QTest::newRow("id dot-dot") << QByteArray("{\"id\": \"..\", \"name\": \"A\"}")
                                << "Error|Failed to import project";
    QTest::newRow("hidden id") << QByteArray("{\"id\": \".hidden\", \"name\": \"A\"}")
                               << "Error|Failed to import project: ";
    // The parser accepts a bare NaN, so this file gets past the first stage and is refused only
    // when it is imported.
    QTest::newRow("name NaN") << QByteArray("{\"id\": 7, \"name\": NaN}")
                              << "Error|Failed to import project: ";
}

void TestProjectTab::import_refuses_bad_files() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Kept\"}"));
    ProjectTab tab(*storage_, *manager_);
    // Selected in advance so that the last check can show that a refused import does not move the
    // selection.
    QVERIFY(tab.select_project_by_id("100"));
    Answers answers;
    const QString source = QDir::home().filePath("bad.json");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed explicitly because the file object lives on to the end of the test, while its content
    // has to be on disk before the click.
    file.close();
    answers.files.push_back(source);
    tab.import_button()->click();

    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().startsWith(message), qPrintable(answers.messages.first()));
    QCOMPARE(QDir(storage_->projects_dir()).entryList({"*.json"}), QStringList{"100.json"});
    // Used as a file name, the id "../evil" would lead one level up from the projects folder. This
    // looks for the file there, where the listing of the projects folder would not show it.
    QVERIFY(!QFile::exists(QDir(storage_->app_dir()).filePath("evil.json")));
    QCOMPARE(row_names(tab), QStringList{"Kept"});
    QCOMPARE(tab.current_project_id(), QString("100"));
}

void TestProjectTab::delete_asks_and_removes() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    // Entered in the recent projects first, so that the empty list at the end proves that the
    // entry was removed along with the file.
    QVERIFY(storage_->add_to_recent_projects(Json(100), "Alpha"));
    ProjectTab tab(*storage_, *manager_);
    QSignalSpy deleted(&tab, &ProjectTab::project_deleted);
    Answers answers;
    QVERIFY(tab.select_project_by_id("100"));

    answers.buttons.push_back("Cancel");
    tab.delete_button()->click();
    QVERIFY(QFile::exists(project_path("100")));
    QCOMPARE(answers.messages,
             QStringList{"Delete Project|Are you sure you want to delete this project? This "
                         "cannot be undone."});

    answers.buttons.push_back("Delete Project");
    tab.delete_button()->click();
    QVERIFY(!QFile::exists(project_path("100")));
    QCOMPARE(deleted.takeFirst(), QVariantList{"100"});
    QCOMPARE(tab.project_list()->count(), 0);
    QVERIFY(!tab.details_widget()->is_showing_project());
    QVERIFY(!project_buttons_enabled(tab));
    QVERIFY(tab.current_project_id().isEmpty());
    QCOMPARE(storage_->load_settings()["recent_projects"], Json::array());
    // The project was written past Storage and had no backup before. The one found here was
    // therefore made by the deletion, from the last content of the file.
    QCOMPARE(storage_->get_project_backups(Json(100)).size(), size_t(1));
}

void TestProjectTab::export_writes_last_saved_version() {
    write_project("100.json",
                  parse_json(QString::fromUtf8("{\"id\": 100, \"name\": \"M\u00fcnchen/Hall\", "
                                               "\"n\": 1.0, \"app_version\": \"0.9.2\"}")));
    QVERIFY(manager_->load_project(Json(100)));
    // Makes memory and file differ, 99 against 1.0, so the comparison below shows which of the two
    // was exported.
    manager_->get_current_project_data()->set("n", 99); // unsaved edit in the editor
    ProjectTab tab(*storage_, *manager_);
    Answers answers;
    QVERIFY(tab.select_project_by_id("100"));
    const QString target = QDir::home().filePath("exported.json");
    answers.files.push_back(target);
    tab.export_button()->click();

    // The proposal is the project's name with the slash, which would separate folders, replaced by
    // an underscore. The letter outside ASCII is kept.
    QCOMPARE(answers.proposals,
             QStringList{QDir::home().filePath(QString::fromUtf8("M\u00fcnchen_Hall.json"))});
    QFile exported(target);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QFile stored(project_path("100"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // Compares bytes, not parsed values. Writing 1.0 as 1, or the escaped letter as plain UTF-8,
    // would already fail.
    QCOMPARE(exported.readAll(), stored.readAll());
    QCOMPARE(answers.messages, QStringList{"Success|Project exported to:\n" + target});
}

void TestProjectTab::export_failure_is_reported() {
    write_project("100.json", parse_json("{\"id\": 100}"));
    ProjectTab tab(*storage_, *manager_);
    Answers answers;
    QVERIFY(tab.select_project_by_id("100"));
    // The folder does not exist, so the export has a path from the chooser but cannot create the
    // file.
    answers.files.push_back(QDir::home().filePath("missing-folder/out.json"));
    tab.export_button()->click();
    // Without a name the proposal falls back to "Project.json"; the id is not used.
    QCOMPARE(answers.proposals, QStringList{QDir::home().filePath("Project.json")});
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY(answers.messages.first().startsWith("Error|Failed to export project: "));
}

void TestProjectTab::file_deleted_while_listed() {
    write_project("100.json", parse_json("{\"id\": 100, \"name\": \"Alpha\"}"));
    write_project("200.json", parse_json("{\"id\": 200, \"name\": \"Beta\"}"));
    ProjectTab tab(*storage_, *manager_);
    Answers answers;

    // Deleted after being previewed: every action reports it.
    QVERIFY(tab.select_project_by_id("100"));
    QVERIFY(QFile::remove(project_path("100")));
    tab.edit_button()->click();
    tab.export_button()->click();
    // Both actions read the file again when clicked and do not rely on the details already on
    // show, so each one notices that it is gone.
    QCOMPARE(answers.messages, (QStringList{"Error|Failed to load project 100",
                                            "Error|Failed to load project for export"}));
    // Queued only now because the two alerts above would otherwise have taken this label from the
    // queue. After the confirmation, the failed deletion brings up a second dialog, whose message
    // is the last one.
    answers.buttons.push_back("Delete Project");
    tab.delete_button()->click();
    QCOMPARE(answers.messages.last(), QString("Error|Failed to delete project"));
    QVERIFY(QFile::exists(project_path("200")));

    // Deleted before being previewed: no other project's details stay under
    // the row, and the list drops it.
    QVERIFY(tab.select_project_by_id("200"));
    tab.project_list()->clearSelection();
    QVERIFY(QFile::remove(project_path("200")));
    // Selecting still succeeds, since the row exists until the list is refreshed. It is the
    // reading of the file that fails, so the details stay empty and the buttons off.
    QVERIFY(tab.select_project_by_id("200"));
    QVERIFY(!tab.details_widget()->is_showing_project());
    QVERIFY(!project_buttons_enabled(tab));
    // The row goes away a little later through the event loop, so the check is repeated until it
    // holds or times out.
    QTRY_COMPARE(row_names(tab), QStringList{});
}

void TestProjectTab::odd_values_are_shown_safely() {
    write_project(
        "100.json",
        parse_json("{\"id\": 100, \"name\": \"Odd\", \"target_completion_date\": 20250601,"
                   " \"contact_phone\": \"javascript:alert(1)\", \"description\": " +
                   QString("\"%1\"").arg(QString(5000, 'w')) + "}"));
    ProjectTab tab(*storage_, *manager_);
    QVERIFY(tab.select_project_by_id("100"));
    const auto* due = tab.details_widget()->findChild<QLabel*>("value_due");
    // A number in the date field is not taken for a date; its digits are shown unchanged after the
    // label.
    QCOMPARE(due->text(), QString("Due: 20250601"));
    const auto* row = tab.project_list()->itemWidget(tab.project_list()->item(0));
    // Rows show only the start of a description: 5000 characters come down to 80.
    QCOMPARE(row->findChild<QLabel*>("item_description")->text().size(), 80);
}

// A name or description that is a bare non-finite number in the file is shown
// as the file writes it, and the project stays in the list.
void TestProjectTab::non_finite_texts_are_listed() {
    write_project("100.json", Json{{"id", 100}, {"name", std::nan("")}});
    write_project("101.json", Json{{"id", 101}, {"name", "Good"}, {"description", HUGE_VAL}});
    // 1e300 is huge but finite, so it is an ordinary number beside the infinite name. The row
    // appears under "-Infinity", which sorts ahead of the letters below.
    write_project("102.json", Json{{"id", 102}, {"name", -HUGE_VAL}, {"project_notes", 1e300}});
    ProjectTab tab(*storage_, *manager_);
    QCOMPARE(row_names(tab), (QStringList{"-Infinity", "Good", "NaN"}));
    QVERIFY(tab.select_project_by_id("100"));
    QCOMPARE(shown_name(tab), QString("NaN"));
    QVERIFY(tab.select_project_by_id("101"));
    const auto* description = tab.details_widget()->findChild<QLabel*>("value_description");
    QCOMPARE(description->text().remove(QChar(0x200B)), QString("Infinity"));
}

// A hostile file's giant texts and lists reach the widgets cut short, so the
// browser neither stalls nor builds giant labels.
void TestProjectTab::long_texts_are_cut_before_reaching_labels() {
    const std::string giant(300000, 'n');
    Json project{{"id", 100},
                 {"name", giant},
                 {"description", giant},
                 {"project_notes", giant},
                 {"client_name", giant}};
    project["environmental_factors"] = Json::array();
    for (int i = 0; i < 5000; ++i) {
        project["environmental_factors"].push_back("Outdoor");
    }
    write_project("100.json", project);
    ProjectTab tab(*storage_, *manager_);
    QVERIFY(tab.select_project_by_id("100"));

    const QWidget* row = tab.project_list()->itemWidget(tab.project_list()->item(0));
    const auto* name = row->findChild<QLabel*>("item_name");
    // The cut text, its "…" and the invisible break points of wrapped labels.
    const qsizetype longest = project_details::MAX_SHOWN_LENGTH * 11 / 10;
    QVERIFY(name->text().size() <= longest);
    // The tooltip has no break points, so its limit is exact: the maximum length plus one
    // character for the ellipsis.
    QVERIFY(name->toolTip().size() <= project_details::MAX_SHOWN_LENGTH + 1);
    QVERIFY(name->toolTip().startsWith("nnnn"));
    QVERIFY(name->toolTip().endsWith(QChar(0x2026)));
    for (const QLabel* label : tab.details_widget()->findChildren<QLabel*>()) {
        QVERIFY2(label->text().size() <= longest, qPrintable(label->objectName()));
    }
    const QString shown = shown_name(tab);
    QVERIFY(shown.startsWith("nnnn") && shown.endsWith(QChar(0x2026)));
    // Of the 5000 entries 50 become labels, and a last one sums up the rest: 5000 - 50 = 4950. The
    // bound of 100 is looser on purpose of allowing labels beside the entries.
    const auto* chips = tab.details_widget()->findChild<QWidget*>("chips_environmental_factors");
    QVERIFY(chips->findChildren<QLabel*>().size() < 100);
    QCOMPARE(chips->findChildren<QLabel*>().last()->text(), QString("+4950 more"));
}

void TestProjectTab::damaged_file_is_listed_and_restored_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("{\"id\": 100, \"name\": \"Alp");
    QTest::newRow("not json") << QByteArray("PK\x03\x04 not a project");
}

void TestProjectTab::damaged_file_is_listed_and_restored() {
    QFETCH(QByteArray, content);
    for (int version = 1; version <= 3; ++version) {
        Json data = parse_json("{\"id\": 100, \"name\": \"Alpha\"}");
        data["version"] = version;
        QVERIFY(storage_->save_project(data));
    }
    const std::vector<BackupInfo> backups = storage_->get_project_backups(Json(100));
    // Three saves leave two backups, since the first had no earlier file to keep. The second save
    // kept version 1 and the third version 2.
    QCOMPARE(backups.size(), size_t(2));
    QFile damaged(project_path("100"));
    // The damage is written straight to the file, past Storage, so it adds no backup of its own
    // and the two good ones stay as they are.
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(content);
    damaged.close();

    ProjectTab tab(*storage_, *manager_);
    // With no readable name the row falls back to the file name, even where the truncated text
    // still contains part of "Alpha".
    QCOMPARE(row_names(tab), QStringList{"100.json"});
    QWidget* row = tab.project_list()->itemWidget(tab.project_list()->item(0));
    QVERIFY(row->findChild<QLabel*>("item_damaged") != nullptr);
    QVERIFY(tab.select_project_by_id("100"));
    // A damaged project can still be deleted, but it cannot be opened or edited, as there is no
    // document to load.
    QVERIFY(tab.delete_button()->isEnabled());
    QVERIFY(!tab.open_button()->isEnabled() && !tab.edit_button()->isEnabled());

    // Cancelling the choice changes nothing; choosing the older backup
    // writes it back as the project and the row becomes a normal one.
    Answers answers;
    auto* restore = row->findChild<QPushButton*>("item_restore");
    QCOMPARE(restore->text(), QString::fromUtf8("Restore from Backup\u2026"));
    restore->click();
    // No item was queued, so this first choice dialog was cancelled after its entries were
    // recorded. It offers the backups in the order in which Storage lists them.
    QCOMPARE(answers.choices, (QStringList{backups[0].readable_time, backups[1].readable_time}));
    // Null means that the file still cannot be parsed, so cancelling has not restored anything.
    QCOMPARE(read_json(project_path("100")), Json());
    answers.items.push_back(backups[1].readable_time);
    restore->click();
    // The backups are listed newest first, so index 1 is the older one and brings back version 1,
    // not version 2.
    QCOMPARE(read_json(project_path("100"))["version"], Json(1));
    QCOMPARE(row_names(tab), QStringList{"Alpha"});
    QCOMPARE(tab.current_project_id(), QString("100"));
    QCOMPARE(shown_name(tab), QString("Alpha"));
}

DZ_TEST_MAIN(TestProjectTab)
#include "tst_project_tab.moc"
