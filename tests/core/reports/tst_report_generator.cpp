/*
 * Drives ReportGenerator from a request to a file on disk and checks default names, format choice,
 * save dialogs, batches, failures and the data that reaches the formatters. A typical test builds
 * a generator, gives it the doubles it needs (fake PDF factory, recording HTML formatter, scripted
 * chooser), calls a generate method, then inspects the result and the written file. A call without
 * a path asks the chooser, which takes the next queued answer, so the order of the answers must
 * match the order of the requests. The test slots share no state, and the tests that write reports
 * put them in a temporary directory of their own.
 */
#include "core/persistence/storage.h"
#include "core/reports/report_generator.h"
#include "core/reports/report_test_data.h"
#include "core/support/atomic_file.h"
#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>

using namespace divuzez;

namespace {

// Records the data and configuration of every report it is asked for.
class RecordingHtmlFormatter : public HTMLReportFormatter {
public:
    // Copies the arguments before handing over to the real formatter, so they are kept even when
    // writing fails. The real page is still produced, which lets a test check both the input and
    // the file of the same call.
    ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                    const std::optional<ReportConfig>& config) override {
        last_data = data;
        last_config = config;
        return HTMLReportFormatter::generate(data, file_path, config);
    }
    QString format_name() const override { return QStringLiteral("Recording HTML"); }

    // Holds the latest call only, since another report overwrites it. It stays default-constructed
    // while no HTML report has been made.
    ReportData last_data;
    std::optional<ReportConfig> last_config;
};

// Stands in for the PDF format: writes a marker file.
class FakePdfFormatter : public BaseReportFormatter {
public:
    // Keeps the HTML formatter passed in by the generator, so registry_order can compare pointers
    // and prove which instance the PDF format prints from. In the initializer the inner name is
    // the parameter and the outer one the member.
    explicit FakePdfFormatter(std::shared_ptr<HTMLReportFormatter> html)
        : BaseReportFormatter(nullptr, "FakePdfFormatter"), html(std::move(html)) {}
    // Ignores data and configuration, so a PDF test can check only that this format was chosen and
    // which path it was given.
    ReportGenerationResult generate(const ReportData&, const QString& file_path,
                                    const std::optional<ReportConfig>&) override {
        // Goes through the same atomic writer as the tests below use, and turns a failed write
        // into a failed result. The marker text is what the upper-case PDF row of
        // format_follows_extension looks for.
        const FileWriteResult written = atomic_file::write(file_path, "%PDF-fake");
        if (!written)
            return failure_result(written.message(), {});
        return success_result(file_path, {});
    }
    // This extension is the key under which the generator lists and finds the formatter. The
    // filter text below shows up word for word in the dialog filters that file_request expects.
    QString file_extension() const override { return ".pdf"; }
    QString file_filter() const override { return "PDF Files (*.pdf)"; }
    QString format_name() const override { return "PDF Report"; }

    std::shared_ptr<HTMLReportFormatter> html;
};

// A generator lists ".pdf" only when it is given such a factory, as registry_order shows. The
// generator calls it with its own HTML formatter, which the fake then shares.
PdfFormatterFactory fake_pdf() {
    return [](std::shared_ptr<HTMLReportFormatter> html) {
        return std::make_shared<FakePdfFormatter>(std::move(html));
    };
}

// A chooser double answering from a queue (empty text cancels) and keeping
// the requests.
struct ScriptedChooser {
    // Answers are used from the front, one for each request, so they must be queued in the order
    // in which the reports ask.
    QStringList answers;
    QList<ReportFileRequest> requests;

    ReportFileChooser chooser() {
        // The lambda captures this object by pointer. The ScriptedChooser must therefore stay
        // alive and in place for as long as the generator may call it.
        return [this](const ReportFileRequest& request) -> std::optional<QString> {
            // Recorded before the answer is looked up, so cancelled requests are counted too.
            requests << request;
            // An exhausted queue cancels instead of failing on takeFirst. Tests that only want to
            // see the request leave the queue empty.
            if (answers.isEmpty())
                return std::nullopt;
            // An empty QString goes out as an optional that holds a value, not as nullopt. The
            // generator has to treat both as a cancel, and the batch test depends on that.
            return answers.takeFirst();
        };
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per row and reads its columns with
// QFETCH.
class TestReportGenerator : public QObject {
    Q_OBJECT
private slots:
    void default_file_names_data() {
        QTest::addColumn<Json>("project");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        // Letters with accents, digits and spaces stay, while "&" and "#" each become an
        // underscore. The report type follows after one more underscore.
        QTest::newRow("symbols") << Json{{"name", "Caf\xc3\xa9 & Bar #2"}} << "Project_Report"
                                 << "Caf\u00e9 _ Bar _2_Project_Report";
        QTest::newRow("slash and colon") << Json{{"name", "A/B: test"}} << "Project_Report"
                                         << "A_B_ test_Project_Report";
        // The project name is cut to 50 characters before the type is added, so 60 letters give 50
        // letters plus "_Speaker_Report".
        QTest::newRow("long name") << Json{{"name", std::string(60, 'n')}} << "Speaker_Report"
                                   << QString(50, 'n') + "_Speaker_Report";
        // Letters and digits of other scripts are kept, as is the hyphen. The three underscores
        // are the one already in the name, one for the musical note (a single underscore although
        // it takes two UTF-16 units), and the separator before the type.
        QTest::newRow("other scripts")
            << Json{{"name", "\xe6\x97\xa5\xe6\x9c\xac \xd9\xa3-x_\xf0\x9f\x8e\xb5"}}
            << "Project_Report"
            << "\u65e5\u672c \u0663-x___Project_Report";
        // Without a name the order turns round: the type comes first and the id after it.
        QTest::newRow("id only") << Json{{"id", 42}} << "Project_Report"
                                 << "Project_Report_42";
        QTest::newRow("empty name uses id") << Json{{"name", ""}, {"id", 42}} << "Project_Report"
                                            << "Project_Report_42";
        // The id is cleaned like a name, so it cannot lead out of the reports directory. The two
        // dots and the slash of "../x" give three underscores, and the separator makes the fourth.
        QTest::newRow("id made safe") << Json{{"id", "../x"}} << "Project_Report"
                                      << "Project_Report____x";
        QTest::newRow("nothing") << Json::object() << "Material_List"
                                 << "Material_List";
        // Project data that is not a map is treated as having neither name nor id, which leaves
        // the bare type.
        QTest::newRow("not a map") << Json("x") << "Project_Report"
                                   << "Project_Report";
    }
    void default_file_names() {
        QFETCH(Json, project);
        QFETCH(QString, type);
        QFETCH(QString, name);
        QCOMPARE(ReportGenerator().default_report_filename(project, type), name);
    }

    void registry_order() {
        ReportGenerator plain;
        // The order matters beyond this list, because the dialog filters are built in the same
        // order.
        QCOMPARE(plain.get_available_formats(), (QStringList{".html", ".txt", ".csv"}));
        // The PDF format goes in before CSV, not at the end.
        ReportGenerator generator(nullptr, fake_pdf());
        QCOMPARE(generator.get_available_formats(), (QStringList{".html", ".txt", ".pdf", ".csv"}));
        auto pdf = std::dynamic_pointer_cast<FakePdfFormatter>(generator.formatter_for(".pdf"));
        QVERIFY(pdf);
        // Compares instances, not contents: the PDF formatter must have received the very HTML
        // formatter that is registered here.
        QCOMPARE(pdf->html,
                 std::dynamic_pointer_cast<HTMLReportFormatter>(generator.formatter_for(".html")));

        // A formatter whose extension is already registered replaces the old one in its place. The
        // list of extensions therefore stays the same, and only the name at index 0 changes.
        generator.add_visual_formatter(std::make_shared<RecordingHtmlFormatter>());
        QCOMPARE(generator.get_available_formats(), (QStringList{".html", ".txt", ".pdf", ".csv"}));
        const auto names = generator.get_available_format_names();
        QCOMPARE(names[0].second, "Recording HTML");
        QCOMPARE(names[1].second, "Text Report");
        QCOMPARE(names[3].second, "CSV Material List");
        // The PDF keeps printing the plain page.
        QVERIFY(pdf->html != generator.formatter_for(".html"));
        generator.clear_cache();
    }

    // The material list puts CSV first in the filters and uses it as the suggested extension,
    // while the other formats keep their registry order. Its file name has no project prefix,
    // because generate_material_list gets zones only. "All Files" ends the list for the three
    // kinds.
    void file_request_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QString>("filters");
        QTest::newRow("project") << "project"
                                 << "Save Project Report"
                                 << "P_Project_Report.html"
                                 << "HTML Files (*.html);;Text Files (*.txt);;PDF Files "
                                    "(*.pdf);;CSV Files (*.csv);;All Files (*)";
        QTest::newRow("speaker") << "speaker"
                                 << "Save Speaker Report"
                                 << "P_Speaker_Report.html"
                                 << "HTML Files (*.html);;Text Files (*.txt);;PDF Files "
                                    "(*.pdf);;CSV Files (*.csv);;All Files (*)";
        QTest::newRow("material") << "material"
                                  << "Save Material List"
                                  << "Material_List.csv"
                                  << "CSV Files (*.csv);;HTML Files (*.html);;Text Files "
                                     "(*.txt);;PDF Files (*.pdf);;All Files (*)";
    }
    void file_request() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, file_name);
        QFETCH(QString, filters);
        ReportGenerator generator(nullptr, fake_pdf());
        // No answers are queued, so the dialog is cancelled at once and the test sees the request
        // without writing a file.
        ScriptedChooser chooser;
        generator.set_file_chooser(chooser.chooser());
        const ReportData sample = test::sample_report();
        const Json project{{"name", "P"}};
        ReportGenerationResult result;
        if (kind == "project")
            result = generator.generate_project_report(project, sample.zones_data);
        else if (kind == "speaker")
            result = generator.generate_speaker_report(project, sample.speaker_layout);
        else
            result = generator.generate_material_list(sample.zones_data);
        // Cancelling is an ordinary failed result with a fixed message. Callers can tell it from a
        // write error only by that text.
        QVERIFY(!result.success);
        QCOMPARE(*result.error_message, "No file path selected");
        // One request means that a cancelled dialog is not shown again.
        QCOMPARE(chooser.requests.size(), 1);
        QCOMPARE(chooser.requests[0].title, title);
        // The suggestion is a full path made of the reports directory, the default name and the
        // extension of the preferred format, such as "P_Project_Report.html" for project "P".
        QCOMPARE(chooser.requests[0].suggested_path,
                 QDir(generator.get_reports_directory()).filePath(file_name));
        QCOMPARE(chooser.requests[0].filters, filters);
    }

    // The extension of the chosen path picks the format. A missing or unknown one falls back to
    // text, recognised here by its opening line of 80 equals signs.
    void format_follows_extension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("starts_with");
        QTest::newRow("no extension") << "report"
                                      << "report.txt" << QString(80, '=');
        // The unknown extension is replaced, not extended: the result is "report.txt", not
        // "report.docx.txt".
        QTest::newRow("unknown extension") << "report.docx"
                                           << "report.txt" << QString(80, '=');
        // The lookup ignores case, but the file keeps the spelling the user chose.
        QTest::newRow("upper-case pdf") << "report.PDF"
                                        << "report.PDF"
                                        << "%PDF-fake";
        QTest::newRow("csv") << "report.csv"
                             << "report.csv"
                             << "Item Type,Item Description";
        // The directories "deep" and "deep/er" do not exist in the fresh temporary directory, so
        // the generator has to create them before writing.
        QTest::newRow("html") << "deep/er/report.html"
                              << "deep/er/report.html"
                              << "<!DOCTYPE html>";
        // A leading dot marks a hidden file and does not start an extension. The whole name is
        // kept and ".txt" is added, where a plain suffix swap would leave only ".txt".
        QTest::newRow("dot file") << ".hidden"
                                  << ".hidden.txt" << QString(80, '=');
    }
    void format_follows_extension() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, starts_with);
        QTemporaryDir dir;
        ReportGenerator generator(nullptr, fake_pdf());
        // The first list holds the single answer and the second starts the request log empty.
        ScriptedChooser chooser{{dir.filePath(chosen)}, {}};
        generator.set_file_chooser(chooser.chooser());
        const ReportData sample = test::sample_report();
        const auto result =
            generator.generate_project_report(sample.project_data, sample.zones_data);
        QVERIFY(result.success);
        // The result must name the file really written, which differs from the chosen path when
        // the extension was changed.
        QCOMPARE(*result.file_path, dir.filePath(written));
        QVERIFY(test::read_text(dir.filePath(written)).startsWith(starts_with));
        // When the name was changed, nothing may be left under the chosen name. When it was kept,
        // the first half is true and the check passes.
        QVERIFY(chosen == written || !QFile::exists(dir.filePath(chosen)));
    }

    // The HTML form needs a project title, but the material list is given none, so "Unnamed
    // Project" appears. The merged Keypad total of this sample is 3 (see
    // material_summary_merges_by_key), so the 2 shows that the page lists quantities before
    // merging.
    void material_list_as_html_is_the_zones_form() {
        QTemporaryDir dir;
        ReportGenerator generator;
        const auto result = generator.generate_material_list(test::sample_report().zones_data,
                                                             dir.filePath("list.html"));
        QVERIFY(result.success);
        const QString html = test::read_text(dir.filePath("list.html"));
        QVERIFY(html.contains("Vurevira Zavera Report"));
        QVERIFY(html.contains("Unnamed Project"));
        QVERIFY(html.contains("<li>Keypad: 2</li>"));
    }

    void speaker_report_reads_stored_sections() {
        QTemporaryDir dir;
        ReportGenerator generator;
        auto recording = std::make_shared<RecordingHtmlFormatter>();
        generator.add_visual_formatter(recording);
        ReportData sample = test::sample_report();
        Json project = sample.project_data;
        // The speaker report takes zones and obstructions from these keys of the project map,
        // while the speaker layout is passed as an argument of its own.
        project["zones_data"] = sample.zones_data;
        project["obstruction_layout"] = Json{{"1", Json{{"o1", Json{{"type", "column"}}}}}};
        const auto result = generator.generate_speaker_report(project, sample.speaker_layout,
                                                              std::nullopt, dir.filePath("s.html"));
        QVERIFY(result.success);
        QCOMPARE(recording->last_data.zones_data, sample.zones_data);
        QCOMPARE(recording->last_data.obstruction_layout, project["obstruction_layout"]);
        QCOMPARE(recording->last_data.speaker_layout, sample.speaker_layout);
        // The speaker report hands the formatter a configuration with the pictures switched on and
        // margins of 20. The project report at the end of this test is the contrast.
        QVERIFY(recording->last_config.has_value());
        QVERIFY(recording->last_config->include_thumbnails &&
                recording->last_config->include_snapshots &&
                recording->last_config->high_resolution);
        QCOMPARE(recording->last_config->page_margins, 20);

        // Without stored sections: empty maps.
        generator.generate_speaker_report(Json{{"name", "P"}}, sample.speaker_layout, std::nullopt,
                                          dir.filePath("t.html"));
        QCOMPARE(recording->last_data.zones_data, Json::object());
        QCOMPARE(recording->last_data.obstruction_layout, Json::object());

        // The project report passes no configuration.
        generator.generate_project_report(project, sample.zones_data, dir.filePath("p.html"));
        // The speaker reports before left a configuration in the recorder, so an empty one here
        // proves that this call reached it and passed none.
        QVERIFY(!recording->last_config.has_value());
    }

    // The fixture's only zone has 4 speakers of 10 W; 7 more speakers and an
    // obstruction are still stored under a zone that was deleted.
    void reports_count_only_the_zones_of_the_design_data() {
        // Four speakers of 10 W make 40 W, and 20% headroom raises that to 48 W, which the 120 W
        // amplifier covers. Counting the deleted zone would give 11 speakers and change the total.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text") << "r.txt"
                              << QStringList{"Total Speakers: 4", "Total Power Consumption: 40.0W",
                                             "Required Power (with 20% headroom): 48W",
                                             "Single 120W 70V amplifier"};
        // Number and label are matched as one piece of markup, so a 4 or 40.0W elsewhere on the
        // page cannot satisfy the check.
        QTest::newRow("html") << "r.html"
                              << QStringList{"<div class=\"stat-number\">4</div><div "
                                             "class=\"stat-label\">Total Speakers</div>",
                                             "<div class=\"stat-number\">40.0W</div><div "
                                             "class=\"stat-label\">Total Power</div>",
                                             "Single 120W 70V amplifier"};
    }
    void reports_count_only_the_zones_of_the_design() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        const Json project =
            *json_io::read_file(test::fixtures_dir() + "/reports/deleted_zone_project.json");
        QTemporaryDir dir;
        ReportGenerator generator;
        auto recording = std::make_shared<RecordingHtmlFormatter>();
        generator.add_visual_formatter(recording);
        // Passes the stored layout unfiltered, deleted zone included. Leaving that zone out is the
        // generator's work and not the caller's.
        const auto result = generator.generate_speaker_report(project, project["speaker_layout"],
                                                              std::nullopt, dir.filePath(file));
        QVERIFY(result.success);
        const QString report = test::read_text(dir.filePath(file));
        for (const QString& text : expected)
            QVERIFY2(report.contains(text), qPrintable(text));
        QVERIFY(!report.contains("Total Speakers: 11"));
        // The text row never reaches the HTML recorder, so the recorded data means something only
        // for the HTML row.
        if (file.endsWith(".html")) {
            // The layout is keyed by zone, so size 1 means one zone is left, not one speaker.
            QCOMPARE(recording->last_data.speaker_layout.size(), size_t(1));
            QCOMPARE(recording->last_data.obstruction_layout, Json::object());
        }
    }

    void batch_with_cancelled_dialog() {
        QTemporaryDir dir;
        ReportGenerator generator;
        // The empty string in the middle cancels the speaker report. The answers follow the order
        // of the report types passed below.
        ScriptedChooser chooser{{dir.filePath("p.html"), QString(), dir.filePath("m.csv")}, {}};
        generator.set_file_chooser(chooser.chooser());
        const ReportData sample = test::sample_report();
        const BatchReportResult batch = generator.generate_batch_reports(
            {"project", "speaker", "material"}, sample.project_data, sample.zones_data,
            sample.speaker_layout);
        // A cancelled dialog counts as failed, so 2 successes and 1 failure add up to the 3
        // requested.
        QCOMPARE(batch.total_requested, 3);
        QCOMPARE(batch.successful, 2);
        QCOMPARE(batch.failed, 1);
        QVERIFY(batch.is_partial_success());
        QCOMPARE(*batch.result("speaker")->error_message, "No file path selected");
        // The material list comes after the cancelled report, so its file proves that the batch
        // goes on after a failure.
        QVERIFY(QFile::exists(dir.filePath("m.csv")));
        QCOMPARE(chooser.requests.size(), 3);
    }

    void batch_edge_cases() {
        ReportGenerator generator;
        const BatchReportResult none =
            generator.generate_batch_reports({}, Json::object(), Json::object());
        QCOMPARE(none.total_requested, 0);
        // An empty batch counts as a complete success because nothing failed, yet its rate is 0.0
        // since there is nothing to divide by.
        QVERIFY(none.is_complete_success());
        QCOMPARE(none.success_rate(), 0.0);

        // An empty speaker layout counts as missing data. The known type "speaker" then fails with
        // the same wording as the unknown "summary", and the batch still handles both.
        const BatchReportResult odd = generator.generate_batch_reports(
            {"speaker", "summary"}, Json::object(), Json::object(), Json::object());
        QCOMPARE(odd.failed, 2);
        QCOMPARE(*odd.result("speaker")->error_message,
                 "Unknown report type or missing data: speaker");
        QCOMPARE(*odd.result("summary")->error_message,
                 "Unknown report type or missing data: summary");
    }

    void unwritable_target_fails_cleanly() {
        QTemporaryDir dir;
        // A regular file stands where the target path needs a directory, so "file/sub" cannot be
        // created whatever the user's permissions are.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ReportGenerator generator;
        const auto result = generator.generate_project_report(Json::object(), Json::object(),
                                                              dir.filePath("file/sub/r.html"));
        QVERIFY(!result.success);
        // Only the prefix is compared, as the rest of the message carries the cause.
        QVERIFY2(result.error_message->startsWith("Error in _generate_report: "),
                 qPrintable(*result.error_message));
    }

    // The second column is the wording each formatter puts into its error message.
    void full_disk_keeps_the_old_report_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "report.txt"
                              << "text report";
        QTest::newRow("html") << "report.html"
                              << "HTML report";
        QTest::newRow("csv") << "report.csv"
                             << "CSV report";
    }

    // A report that cannot be written on a full disk says so, and the report
    // written before stays whole.
    void full_disk_keeps_the_old_report() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // Must come before the fault is set up below, or this write would fail too.
        QVERIFY(atomic_file::write(path, "old report"));
        const ReportData sample = test::sample_report();
        ReportGenerator generator;
        // Makes the write step report ENOSPC, so a full disk can be tested without filling one.
        // The object has to stay in scope while the report is generated.
        const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Write, ENOSPC);
        // CSV is tested through the material list, and the other two formats through the project
        // report.
        const auto result =
            file.endsWith(".csv")
                ? generator.generate_material_list(sample.zones_data, path)
                : generator.generate_project_report(sample.project_data, sample.zones_data, path);
        QVERIFY(!result.success);
        // The two-argument arg fills both places in one pass, so a percent sign in the path could
        // not be taken for a placeholder.
        QCOMPARE(*result.error_message,
                 QStringLiteral("Error generating %1: the disk is full (%2)").arg(kind, path));
        QCOMPARE(test::read_text(path), QStringLiteral("old report"));
        // Hidden files are listed as well, so a temporary file left behind by the failed write
        // would raise the count above 1.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void reports_directory() {
        ReportGenerator generator;
        const QString expected = QDir::homePath() + "/Documents/Zariduvi Reports";
        QCOMPARE(generator.get_reports_directory(), expected);
        // The directory must exist by now, so the generator creates its default directory and does
        // not merely name it.
        QVERIFY(QFileInfo(expected).isDir());
        // The new path is returned unchanged although nothing here creates it.
        generator.set_reports_directory("/elsewhere");
        QCOMPARE(generator.get_reports_directory(), "/elsewhere");
        // The setting belongs to one generator: a new one starts from the default again.
        QCOMPARE(ReportGenerator().get_reports_directory(), expected);

        Storage storage;
        // With a storage the directory comes from there and not from the default under the home
        // directory.
        QCOMPARE(ReportGenerator(&storage).get_reports_directory(), storage.get_reports_dir());
    }
};

// Q_OBJECT in a .cpp file needs the moc output included after the class, as the next line does.
// Without it the meta-object code is missing at link time.
DZ_TEST_MAIN(TestReportGenerator)
#include "tst_report_generator.moc"
