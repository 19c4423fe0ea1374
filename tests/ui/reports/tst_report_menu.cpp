/*
 * Drives ReportMenuHelper through its report flows, with DialogScript answering the dialogs in
 * place of a user. A MenuFixture supplies a fresh library, a project manager and a folder for the
 * reports, and most flows begin by opening a small project in it. A test queues the answers first,
 * in the order in which the dialogs will appear, then calls the flow and compares the recorded
 * titles and the files left behind. The titles therefore fix both which dialogs open and their
 * sequence.
 */
#include "core/document/project_manager.h"
#include "core/persistence/storage.h"
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/reports/report_menu_helper.h"
#include "ui/reports/report_selection_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

const Json SQUARE = Json::array({{0, 0}, {240, 0}, {240, 120}, {0, 120}});

// A project with one zone; speakers and a description only when asked.
Json project(bool with_speakers, bool with_description) {
    // The base document has no materials, so the material flow ends in an error and the combined
    // run covers only two reports. A missing description leads to a warning dialog, which some
    // tests want and others must avoid.
    Json document = {
        {"id", 4242},
        {"name", "Atrium"},
        {"zones_data",
         {{"scale_factor", 12.0},
          {"zones", Json::array({{{"id", 1}, {"name", "Hall"}, {"points", SQUARE}}})}}}};
    if (with_description)
        document["description"] = "Main hall";
    // Speakers are grouped by zone id and then by speaker id. The key "1" is text, while the zone
    // itself carries the number 1.
    if (with_speakers)
        document["speaker_layout"] = {
            {"1",
             {{"s1",
               {{"id", "s1"}, {"position", {60, 60}}, {"type", "In-Ceiling"}, {"power", 15}}}}}};
    return document;
}

struct MenuFixture {
    // The order of the members matters, because they are destroyed in reverse: the helper goes
    // before the window and the manager it works with, and the manager before the storage it
    // refers to.
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ProjectManager> manager;
    QWidget window;
    std::unique_ptr<ReportMenuHelper> helper;
    QTemporaryDir reports;
    int saves = 0;

    MenuFixture() {
        // Clears the library under the home folder before Storage is built, so projects and
        // settings from an earlier test cannot leak in.
        QDir(QDir::homePath() + QStringLiteral("/.Zariduvi")).removeRecursively();
        storage = std::make_unique<Storage>();
        manager = std::make_unique<ProjectManager>(*storage);
        // Only the third source is supplied. It is the callback for saving the project, and it
        // counts its calls so a test can tell whether a flow really saved.
        helper = std::make_unique<ReportMenuHelper>(
            &window, *manager, ReportSources{{}, {}, [this] {
                                                 ++saves;
                                                 return manager->save_project();
                                             }});
    }

    // Stores the document and loads it again by its id, so the manager holds a project that
    // matches its file. Tests that need unsaved changes mark it as modified afterwards.
    void open(const Json& document) const {
        QVERIFY(storage->save_project(document));
        QVERIFY(manager->load_project(document["id"]));
    }

    // Only builds a path in the temporary folder; nothing is created there.
    QString target(const QString& name) const { return reports.filePath(name); }
};

} // namespace

class TestReportMenu : public QObject {
    Q_OBJECT

private slots:
    void menu_lists_every_command() {
        MenuFixture f;
        QMenu* menu = f.helper->create_report_menu();
        QStringList texts;
        // Separators carry no text, so they are written as dashes to make their position part of
        // the comparison.
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        QCOMPARE(texts, QStringList({"Generate Project Report", "Generate Speaker Report", "---",
                                     "Generate Material List", "Batch Operations", "Settings"}));
    }

    void flows_stop_before_any_file_is_chosen_data() {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("open_project");
        QTest::addColumn<QString>("title");
        QTest::newRow("no project") << "project" << false << "No Project";
        QTest::newRow("no speakers") << "speaker" << true << "No Speaker Data";
        QTest::newRow("material without materials") << "material" << true << "Error";
    }
    void flows_stop_before_any_file_is_chosen() {
        QFETCH(QString, flow);
        QFETCH(bool, open_project);
        QFETCH(QString, title);
        MenuFixture f;
        if (open_project)
            f.open(project(false, true));
        DialogScript dialogs;
        // The flow should stop before it asks for a file. The answer is queued anyway, so that a
        // save dialog opened by mistake would be accepted and show up in the titles or as a file.
        dialogs.choose_file(f.target(QStringLiteral("never.html")));
        const bool done = flow == "project"   ? f.helper->generate_project_report()
                          : flow == "speaker" ? f.helper->generate_speaker_report()
                                              : f.helper->generate_material_list();
        QVERIFY(!done);
        QCOMPARE(dialogs.titles(), QStringList{title});
        QVERIFY(!QFile::exists(f.target(QStringLiteral("never.html"))));
    }

    void warnings_are_asked_and_cancel_writes_nothing() {
        MenuFixture f;
        // Speakers are present but the description is not, which is what brings up the warning.
        f.open(project(true, false));
        DialogScript dialogs;
        dialogs.answer(QStringLiteral("Cancel"));
        QVERIFY(!f.helper->generate_project_report());
        // A single title shows that Cancel ended the flow before the save dialog.
        QCOMPARE(dialogs.titles(), QStringList{"Data Warnings"});
        QVERIFY(dialogs.seen().first().message.contains(
            QStringLiteral("\u2022 Project description is not set")));
        QCOMPARE(QDir(f.reports.path()).entryList(QDir::Files).size(), 0);
    }

    void unsaved_changes_can_be_saved_first_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("saves");
        QTest::newRow("save first") << "Save First" << 1;
        QTest::newRow("without saving") << "Generate Without Saving" << 0;
    }
    void unsaved_changes_can_be_saved_first() {
        QFETCH(QString, answer);
        QFETCH(int, saves);
        MenuFixture f;
        f.open(project(true, true));
        // Without this mark the question about unsaved changes would not appear, and the queued
        // answers would no longer line up with the dialogs.
        f.manager->mark_modified();
        DialogScript dialogs;
        dialogs.answer(QStringLiteral("Continue")); // the sample lacks client details
        dialogs.answer(answer);
        dialogs.choose_file(f.target(QStringLiteral("speakers.html")));
        dialogs.answer(QStringLiteral("OK"));
        QVERIFY(f.helper->generate_speaker_report());
        // The fixture's callback counts the saves: one after "Save First", none when the report is
        // generated without saving. The report is written in both cases.
        QCOMPARE(f.saves, saves);
        QCOMPARE(dialogs.titles(), QStringList({"Data Warnings", "Unsaved Changes",
                                                "Save Speaker Report", "Success"}));
        QVERIFY(QFile::exists(f.target(QStringLiteral("speakers.html"))));
    }

    // The application prints PDF in the helper program beside it, never
    // loading the web engine itself.
    void pdf_report_is_printed_by_the_helper() {
        MenuFixture f;
        f.open(project(true, true));
        DialogScript dialogs;
        dialogs.answer(QStringLiteral("Continue")); // the sample lacks client details
        // The project was not modified after loading, so the save dialog follows the warnings
        // directly and no answer about saving is queued.
        dialogs.choose_file(f.target(QStringLiteral("speakers.pdf")));
        dialogs.answer(QStringLiteral("OK"));
        QVERIFY(f.helper->generate_speaker_report());
        QCOMPARE(dialogs.titles().last(), QStringLiteral("Success"));
        QFile pdf(f.target(QStringLiteral("speakers.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        // The PDF must be the only file left, so anything written on the way to it has to be
        // removed.
        QCOMPARE(QDir(f.reports.path()).entryList(QDir::Files), QStringList{"speakers.pdf"});
    }

    void all_reports_cancelled_dialog_writes_nothing() {
        MenuFixture f;
        f.open(project(true, true));
        DialogScript dialogs;
        // Only one file choice is queued although two save dialogs open, which is how the second
        // one comes to be cancelled. The names are therefore collected first, and writing starts
        // once every target is known.
        dialogs.choose_file(f.target(QStringLiteral("project.html")));
        // The second save dialog is cancelled: the first file is not written either.
        QVERIFY(!f.helper->generate_all_reports());
        QCOMPARE(dialogs.titles(), QStringList({"Save Project Report", "Save Speaker Report"}));
        QCOMPARE(QDir(f.reports.path()).entryList(QDir::Files).size(), 0);
    }

    void all_reports_report_each_outcome_data() {
        QTest::addColumn<bool>("cancel_during_first");
        QTest::addColumn<QString>("speaker_line");
        // A folder below a plain file cannot be created, even by root.
        QTest::newRow("unwritable target")
            << false << "\u2717 Speaker report: Error in _generate_report: cannot create folder";
        QTest::newRow("cancelled between files")
            << true << "\u2717 Speaker report: Not written (cancelled)";
    }
    void all_reports_report_each_outcome() {
        QFETCH(bool, cancel_during_first);
        QFETCH(QString, speaker_line);
        MenuFixture f;
        f.open(project(true, true));
        // A plain file takes the place of the folder that blocker/s.html would need, so the
        // speaker report cannot be written.
        QFile blocker(f.target(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DialogScript dialogs;
        // The project report has a usable target in both rows. When cancelling is tested the
        // speaker target is usable too, so only the cancel can keep that file from being written.
        dialogs.choose_file(f.target(QStringLiteral("project.html")));
        dialogs.choose_file(cancel_during_first ? f.target(QStringLiteral("speakers.html"))
                                                : f.target(QStringLiteral("blocker/s.html")));
        // Presses Cancel while the progress dialog names the first file.
        QTimer canceller;
        if (cancel_during_first) {
            // With an interval of 0 the timer fires whenever events are processed. It finds
            // nothing until the progress dialog exists, and the label check limits the cancel to
            // the first file.
            QObject::connect(&canceller, &QTimer::timeout, &f.window, [&f] {
                auto* progress = f.window.findChild<QProgressDialog*>();
                if (progress && progress->labelText().contains(QStringLiteral("(1 of 2)")))
                    progress->cancel();
            });
            canceller.start(0);
        }
        // A partly successful run returns false, even though the project report was finished and
        // stays on disk.
        QVERIFY(!f.helper->generate_all_reports());
        QCOMPARE(dialogs.titles().last(), QStringLiteral("Partial Success"));
        const QString message = dialogs.seen().last().message;
        QVERIFY(message.startsWith(QStringLiteral("Generated 1 out of 2 reports successfully.")));
        QVERIFY2(message.contains(speaker_line), qPrintable(message));
        QVERIFY(QFile::exists(f.target(QStringLiteral("project.html"))));
        QVERIFY(!QFile::exists(f.target(QStringLiteral("speakers.html"))));
        // The progress dialog must be destroyed and not just hidden, as findChild would still find
        // a hidden child of the window.
        QVERIFY(f.window.findChild<QProgressDialog*>() == nullptr);
    }

    void custom_package_offers_only_what_the_project_has() {
        // The arguments say that speaker data is missing and materials are present, so only the
        // speaker box is disabled. The boxes are found in the order project, speaker, material.
        ReportSelectionDialog dialog(false, true);
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[1]->text(), QStringLiteral("Speaker Report - Detailed speaker placement "
                                                  "analysis (No speaker data)"));
        QVERIFY(!boxes[1]->isEnabled());
        QCOMPARE(dialog.selected_types(), QList({ReportType::Project, ReportType::Material}));
        // Available reports start out ticked; clearing one removes it from the selection.
        boxes[0]->setChecked(false);
        QCOMPARE(dialog.selected_types(), QList{ReportType::Material});
    }

    void settings_name_formats_and_folder() {
        MenuFixture f;
        DialogScript dialogs;
        // The scripted file choice answers the folder dialog as well.
        dialogs.choose_file(f.reports.path());
        dialogs.answer(QStringLiteral("OK"));
        f.helper->set_reports_directory_dialog();
        QCOMPARE(dialogs.titles(), QStringList({"Select Reports Directory", "Success"}));
        const QString text = f.helper->settings_text();
        // The settings text is read from the same helper, so it has to show the folder chosen just
        // before.
        QVERIFY(text.contains(QStringLiteral("Reports Directory: ") + f.reports.path()));
        QVERIFY(text.contains(QStringLiteral("Available Formats: .html, .txt, .pdf, .csv")));
        QVERIFY(text.contains(QStringLiteral("Visual Reports: Not available")));
    }
};

DZ_TEST_MAIN(TestReportMenu)
#include "tst_report_menu.moc"
