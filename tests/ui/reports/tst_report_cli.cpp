/*
 * Runs divuzez-cli with run_cli and judges it by its exit code, its two output streams and the
 * files it leaves. Most tests build a project with sample_project, store it with write_project in
 * a temporary folder and pass that path to the report or validate command. The exit codes form a
 * contract: 0 for success, even with warnings, 1 when validation or writing fails, and 2 when the
 * arguments or the output path are refused. The validate command prints its findings on standard
 * output, while report sends them to standard error and keeps standard output for the name of the
 * written file.
 */
#include "core/reports/report_test_data.h"
#include "support/cli_run.h"
#include "support/small_disk.h"
#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>

using namespace divuzez;

namespace {

using Run = test::CliRun;
using test::cli_path;
using test::run_cli;

// A saved project with the sample zones (outlines added) and speakers.
Json sample_project() {
    // ReportData holds the project, zones and speaker layout apart, while a saved project nests
    // the last two inside the first. The parts are joined on copies. Only the first zone is given
    // an outline here, and the visual report test expects exactly one zone picture.
    const ReportData sample = test::sample_report();
    Json project = sample.project_data;
    Json zones = sample.zones_data;
    zones["zones"][0]["points"] = Json::array({{0, 0}, {240, 0}, {240, 120}, {0, 120}});
    project["zones_data"] = zones;
    project["speaker_layout"] = sample.speaker_layout;
    return project;
}

QString write_project(const QString& path, const Json& project) {
    // The folder is made first, so a path inside a library that does not exist yet works too.
    // Returning the path lets a caller write the file and name it in one statement.
    QDir().mkpath(QFileInfo(path).absolutePath());
    json_io::write_file_atomic(path, project, json_io::TextMode::AsciiEscaped);
    return path;
}

} // namespace

class TestReportCli : public QObject {
    Q_OBJECT
private slots:
    // Skipping in initTestCase skips the whole class, so a build without the command line program
    // does not show up as a row of failures.
    void initTestCase() {
        if (!QFileInfo(cli_path()).isExecutable())
            QSKIP("divuzez-cli is not built");
    }

    void usage_errors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // This row lacks the type and the output as well, yet the missing project has to be named.
        // The order in which the arguments are checked therefore matters.
        QTest::newRow("no project") << QStringList{"report"} << "missing PROJECT";
        QTest::newRow("no type") << QStringList{"report", "p.json", "-o", "x.html"}
                                 << "missing --type";
        QTest::newRow("bad type") << QStringList{"validate", "p.json", "--type", "all"}
                                  << "unknown report type 'all'";
        QTest::newRow("no output")
            << QStringList{"report", "p.json", "--type", "project"} << "missing --output FILE";
        // The output is missing here too, but the unknown option must be reported, so a mistyped
        // name is not hidden behind a complaint about something else.
        QTest::newRow("unknown option")
            << QStringList{"report", "p.json", "--colour"} << "Unknown option 'colour'";
        QTest::newRow("visual without html")
            << QStringList{"report", "p.json", "--type", "speaker", "-o", "x.txt", "--visual"}
            << "--visual needs an .html --output file";
        // Here the arguments are well formed and the project lookup fails. That still counts as a
        // usage error with exit code 2, not as a failed validation.
        QTest::newRow("unknown project")
            << QStringList{"validate", "no-such-project", "--type", "project"}
            << "unknown project 'no-such-project'";
    }
    void usage_errors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = run_cli(args);
        QCOMPARE(run.exit_code, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Errors go to standard error alone, so a caller that captures standard output never
        // mistakes a message for a result.
        QVERIFY(run.out.isEmpty());
    }

    void help_documents_both_commands() {
        // Asking either command for help prints the usage of both on standard output and counts as
        // success.
        for (const char* command : {"report", "validate"}) {
            const Run run = run_cli({QString::fromLatin1(command), "--help"});
            QCOMPARE(run.exit_code, 0);
            QVERIFY(run.out.contains("divuzez-cli report PROJECT --type project|speaker|material "
                                     "--output FILE"));
            QVERIFY(run.out.contains("divuzez-cli validate PROJECT"));
        }
    }

    void validate_prints_findings() {
        QTemporaryDir dir;
        Json project = sample_project();
        // Removing the description causes the first warning; the one about the zone 'Patio' comes
        // from the sample itself.
        project.erase("description");
        const QString path = write_project(dir.filePath("p.json"), project);
        const Run ok = run_cli({"validate", path, "--type", "project"});
        QCOMPARE(ok.exit_code, 0);
        // The whole output is compared, so an extra finding, a changed order or a different prefix
        // fails the test. Warnings alone leave the exit code at 0.
        QCOMPARE(ok.out, "warning: Project description is not set\n"
                         "warning: Zone 'Patio' has no area calculated\n");

        // A project with nothing but a name gives errors instead of warnings, which turns the exit
        // code into 1.
        const QString empty = write_project(dir.filePath("e.json"), Json{{"name", "E"}});
        const Run bad = run_cli({"validate", empty, "--type", "material"});
        QCOMPARE(bad.exit_code, 1);
        QCOMPARE(bad.out, "error: No zones found in project\n"
                          "error: No materials or controllers found in any zones\n");
    }

    void report_by_extension_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("starts_with");
        QTest::addColumn<QString>("contains");
        QTest::newRow("speaker html") << "speaker"
                                      << "s.html"
                                      << "<!DOCTYPE html>"
                                      << "Speaker Placement Report";
        QTest::newRow("project text") << "project"
                                      << "p.txt" << QString(80, '=') << "Area: 200.0 ft\u00b2";
        QTest::newRow("material csv") << "material"
                                      << "m.csv"
                                      << "Item Type"
                                      << "Controller,Keypad,3,Various";
        // An extension the program does not know falls back to the text layout, recognised by the
        // same line of 80 equals signs as in the .txt row.
        QTest::newRow("unknown extension")
            << "project"
            << "p.doc" << QString(80, '=') << "VUREVIRA ZAVERA REPORT";
    }
    void report_by_extension() {
        QFETCH(QString, type);
        QFETCH(QString, file);
        QFETCH(QString, starts_with);
        QFETCH(QString, contains);
        QTemporaryDir dir;
        const QString path = write_project(dir.filePath("p.json"), sample_project());
        const Run run = run_cli({"report", path, "--type", type, "--output", dir.filePath(file)});
        QCOMPARE(run.exit_code, 0);
        // The fallback also changes the file name: a request for p.doc writes p.txt. The printed
        // line has to name the file really written, not the one asked for.
        const QString written = file.endsWith(".doc") ? dir.filePath("p.txt") : dir.filePath(file);
        QCOMPARE(run.out, "Report written: " + written + "\n");
        const QString text = test::read_text(written);
        QVERIFY(text.startsWith(starts_with));
        QVERIFY2(text.contains(contains), qPrintable(contains));
    }

    // Speakers left under a deleted zone stay in the file and are warned
    // about, but the report counts only the design's 4 speakers of 10 W.
    void report_counts_only_the_zones_of_the_design() {
        QTemporaryDir dir;
        const QString project = test::fixtures_dir() + "/reports/deleted_zone_project.json";
        const Run run =
            run_cli({"report", project, "--type", "speaker", "--output", dir.filePath("s.txt")});
        QCOMPARE(run.exit_code, 0);
        // The leftover speakers are only a warning: it appears on standard error while the exit
        // code stays 0 and the report is still written.
        QVERIFY2(run.err.contains("warning: Speaker layout contains zone '2' that doesn't exist "
                                  "in zones data"),
                 qPrintable(run.err));
        const QString text = test::read_text(dir.filePath("s.txt"));
        // The line break after the 4 is part of the check, as without it a total of 40 would match
        // as well. Four speakers of 10 W give the 40.0W below.
        QVERIFY2(text.contains("Total Speakers: 4\n"), qPrintable(text));
        QVERIFY(text.contains("Total Power Consumption: 40.0W\n"));
    }

    void report_from_library_id_as_pdf() {
        QTemporaryDir dir;
        // A bare id is looked up as projects/ID.json in the library under the home folder. The
        // file is not removed afterwards, so it may exist when the later test tries to use it as
        // an output.
        write_project(QDir::homePath() + "/.Zariduvi/projects/1700000000.json", sample_project());
        const QString pdf = dir.filePath("out.pdf");
        const Run run = run_cli({"report", "1700000000", "--type", "speaker", "-o", pdf});
        QCOMPARE(run.exit_code, 0);
        QVERIFY(test::read_text(pdf).startsWith("%PDF"));
        // The intermediate HTML page must not stay beside the finished PDF.
        QVERIFY(!QFile::exists(pdf + ".temp.html"));
    }

    void visual_report_embeds_zone_pictures() {
        QTemporaryDir dir;
        Json project = sample_project();
        // Stores the project with the given plan, runs a visual report and returns the src value
        // of the first zone picture. Each call overwrites the same p.json and v.html, so anything
        // needed from the first page must be read before the second call.
        const auto report_with_plan = [&](const QString& plan, Run& run) {
            project["zones_data"]["background_path"] = plan.toStdString();
            const QString path = write_project(dir.filePath("p.json"), project);
            const QString html = dir.filePath("v.html");
            run = run_cli({"report", path, "--type", "speaker", "-o", html, "--visual"});
            const QString text = test::read_text(html);
            const QString marker = QStringLiteral("class=\"zone-image\" src=\"");
            // Steps past the marker to the first character of the value, which then runs up to the
            // next quote. If the marker is absent, the text cut out comes from the top of the page
            // and fails the data:image check.
            const qsizetype start = text.indexOf(marker) + marker.size();
            return text.mid(start, text.indexOf('"', start) - start);
        };
        // A floor plan that cannot be read only leaves the pictures without it.
        Run missing;
        const QString bare = report_with_plan(dir.filePath("missing.png"), missing);
        QCOMPARE(missing.exit_code, 0);
        QVERIFY(missing.err.contains("floor plan not drawn"));
        QVERIFY(bare.startsWith("data:image/png;base64,"));
        const QString text = test::read_text(dir.filePath("v.html"));
        QVERIFY(text.contains("<title>Visual Report: "));
        QCOMPARE(text.count("class=\"zone-image\" src=\"data:image/png;base64,"), 1);
        QVERIFY(text.contains("class=\"thumbnail-image\""));

        // A PDF plan is drawn under the zones, as in the window.
        Run with_pdf;
        const QString drawn =
            report_with_plan(test::fixtures_dir() + "/floorplans/restaurant.pdf", with_pdf);
        QCOMPARE(with_pdf.exit_code, 0);
        QVERIFY2(!with_pdf.err.contains("floor plan not drawn"), qPrintable(with_pdf.err));
        QVERIFY(drawn.startsWith("data:image/png;base64,"));
        // Both runs use the same zones and speakers and differ only in the plan, so a different
        // picture shows that the plan was drawn into it.
        QVERIFY(drawn != bare);
    }

    void validation_errors_stop_the_report() {
        QTemporaryDir dir;
        Json project = sample_project();
        // Without a speaker layout the speaker report has an error and not just a warning, so the
        // program must stop before it creates the file.
        project.erase("speaker_layout");
        const QString path = write_project(dir.filePath("p.json"), project);
        const Run run =
            run_cli({"report", path, "--type", "speaker", "--output", dir.filePath("s.html")});
        QCOMPARE(run.exit_code, 1);
        QVERIFY(run.err.contains("error: Speaker layout data is missing"));
        QVERIFY(!QFile::exists(dir.filePath("s.html")));
    }

    void unwritable_output_fails() {
        QTemporaryDir dir;
        const QString path = write_project(dir.filePath("p.json"), sample_project());
        // The target lies below p.json, which is a plain file, so no folder can be made there.
        // This is found while writing and gives exit code 1, unlike the paths refused with 2 in
        // the next test.
        const Run run =
            run_cli({"report", path, "--type", "project", "--output", path + "/r.html"});
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("divuzez-cli report: Error in _generate_report"),
                 qPrintable(run.err));
    }

    void output_that_is_no_report_file_is_refused_data() {
        QTest::addColumn<QString>("output"); // "{dir}" and "{home}" are replaced
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "{dir}/out"
                                << "this is a folder";
        QTest::newRow("folder with separator") << "{dir}/out/"
                                               << "ends in a separator";
        // Unlike out/, the folder new/ does not exist. A trailing separator is refused either way,
        // and the listing check shows that no folder was created.
        QTest::newRow("name with separator") << "{dir}/new/"
                                             << "ends in a separator";
        QTest::newRow("the project itself") << "{dir}/p.json"
                                            << "the project file being read";
        // The library rows are refused for where they point, so the named files need not exist.
        // They cover projects, settings, speaker profiles and the assets of a project.
        QTest::newRow("library project") << "{home}/.Zariduvi/projects/1700000000.json"
                                         << "inside the project library";
        QTest::newRow("library settings") << "{home}/.Zariduvi/settings.json"
                                          << "inside the project library";
        QTest::newRow("library profile") << "{home}/.Zariduvi/speaker_profiles/Generic_One.json"
                                         << "inside the project library";
        QTest::newRow("floor plan in the library")
            << "{home}/.Zariduvi/projects/1700000000_assets/background.png"
            << "inside the project library";
    }

    // -o DIR used to write DIR.txt beside the folder, -o DIR/ a hidden
    // DIR/.txt, and a library file could be replaced by a report.
    void output_that_is_no_report_file_is_refused() {
        QFETCH(QString, output);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        const QString project = write_project(dir.filePath("p.json"), sample_project());
        const QByteArray before = test::read_text(project).toUtf8();
        // The placeholders are filled in here because the temporary folder has no path until the
        // test runs.
        output.replace("{dir}", dir.path()).replace("{home}", QDir::homePath());
        // Hidden entries are included so that a stray file named only .txt would be noticed.
        const auto listing = [&dir] {
            return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList files = listing();
        // A library file may be present or not, depending on which tests ran before. Its state is
        // noted first, and the run must leave it unchanged.
        const bool existed = QFileInfo::exists(output);

        const Run run = run_cli({"report", project, "--type", "project", "-o", output});
        QCOMPARE(run.exit_code, 2);
        QVERIFY2(run.err.startsWith("divuzez-cli report: --output " + output + ": ") &&
                     run.err.contains(message),
                 qPrintable(run.err));
        QCOMPARE(listing(), files);
        QVERIFY(QDir(dir.filePath("out")).isEmpty());
        QCOMPARE(test::read_text(project).toUtf8(), before);
        QCOMPARE(QFileInfo::exists(output), existed);
    }

    void report_on_a_full_disk_keeps_the_old_one() {
        test::SmallDisk disk(256);
        if (!disk.available())
            QSKIP("no small file system can be mounted here");
        // The project stays on the ordinary disk, so only writing the report can run out of space.
        QTemporaryDir dir;
        const QString project = write_project(dir.filePath("p.json"), sample_project());
        const QString report = disk.file("r.html");
        QFile old(report);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old report") == 10);
        old.close();
        // The disk is filled after the old report is stored, since that report needs room itself.
        disk.fill();
        const Run run = run_cli({"report", project, "--type", "project", "-o", report});
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("the disk is full (" + report + ")"), qPrintable(run.err));
        QVERIFY(!run.out.contains("Report written"));
        // The old text must survive whole, so a new report may not truncate the existing file
        // before its own content is safely written.
        QCOMPARE(test::read_text(report), QStringLiteral("old report"));
    }
};

DZ_TEST_MAIN(TestReportCli)
#include "tst_report_cli.moc"
