// Start-up on a library that holds one file of every kind of damage a user or
// another program can leave in it: the application must reach its window and
// list every project, those it cannot read as damaged rows.

#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "support/test_env.h"
#include "ui/main_window/main_window.h"
#include "ui/projects/project_tab.h"

#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QThread>
#include <cmath>

using namespace divuzez;

namespace {

void write_text(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

void write_json(const QString& path, const Json& value) {
    write_text(path, QByteArray::fromStdString(json_io::dump(value)));
}

Json project(const Json& id, const Json& name) {
    return Json{{"id", id}, {"name", name}, {"description", ""}};
}

// Fills a library's projects folder and returns the ids that must be listed.
QStringList build_damaged_library(const QString& app_dir) {
    const QDir projects(app_dir + "/projects");
    QDir().mkpath(projects.path());
    write_json(projects.filePath("1000.json"), project(1000, "Atrium"));
    // Non-finite texts.
    write_json(projects.filePath("1001.json"), project(1001, std::nan("")));
    Json infinite = project(1002, "Bistro");
    infinite["description"] = -HUGE_VAL;
    write_json(projects.filePath("1002.json"), infinite);
    // A text spelling the reader's stand-in for NaN, beside a bare NaN.
    write_text(projects.filePath("1003.json"),
               R"({"id": 1003, "name": "\u0000divuzez:NaN", "scale_data": {"scale_factor": NaN}})");
    // Fields of the wrong types.
    write_text(projects.filePath("1004.json"),
               R"({"id": 1004, "name": "Typed", "ups_required": "yes", "zones_data": [],
                   "primary_audio_sources": {"a": 1}, "created_at": 5})");
    // A formula-like name, an id that makes a hidden file, a giant name and a
    // zone too large for the automatic layout.
    write_json(projects.filePath("1005.json"), project(1005, "=cmd|' /C calc'!A0"));
    write_json(projects.filePath(".hidden.json"), project(".hidden", "Hidden"));
    write_json(projects.filePath("1006.json"), project(1006, std::string(1 << 20, 'g')));
    Json warehouse = project(1007, "Warehouse");
    warehouse["zones_data"] = Json{
        {"scale_factor", 12.0},
        {"zones",
         Json::array({Json{{"id", 1},
                           {"points", Json::array({Json::array({0, 0}), Json::array({400000, 0}),
                                                   Json::array({400000, 400000}),
                                                   Json::array({0, 400000})})}}})}};
    write_json(projects.filePath("1007.json"), warehouse);
    // Files that cannot be read as projects at all, listed as damaged.
    write_text(projects.filePath("1008.json"), R"({"id": 1008, "name": "Trunc)");
    write_text(projects.filePath("1009.json"), "[1, 2, 3]");
    write_text(projects.filePath("1010.json"), QByteArray(100000, '[') + QByteArray(100000, ']'));
    // Settings that cannot be read.
    write_text(app_dir + "/settings.json", "{\"recent_projects\": [");
    return {".hidden", "1000", "1001", "1002", "1003", "1004",
            "1005",    "1006", "1007", "1008", "1009", "1010"};
}

QStringList listed_ids(const QListWidget& list) {
    QStringList ids;
    for (int row = 0; row < list.count(); ++row)
        ids << list.item(row)->data(Qt::UserRole).toString();
    ids.sort();
    return ids;
}

QString log_text(const QString& home) {
    QString text;
    QDirIterator logs(home + "/Zariduvi/logs", {"app_*.log"}, QDir::Files);
    while (logs.hasNext()) {
        QFile file(logs.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

class TestDamagedLibrary : public QObject {
    Q_OBJECT

private slots:
    void browser_lists_every_project() {
        QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
        Storage storage;
        const QStringList expected = build_damaged_library(storage.app_dir());
        MainWindow window(storage);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QListWidget* list = window.project_tab()->project_list();
        QVERIFY(list->isVisible());
        QCOMPARE(listed_ids(*list), expected);
    }

    void application_reaches_its_window() {
        const QString program = QCoreApplication::applicationDirPath() + "/divuzez";
        if (!QFileInfo(program).isExecutable())
            QFAIL(qPrintable("build the divuzez program first: " + program));
        QTemporaryDir home;
        build_damaged_library(home.path() + "/.Zariduvi");

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        app.setProcessEnvironment(env);
        app.start(program, {});
        QVERIFY(app.waitForStarted());
        QDeadlineTimer deadline(120000);
        while (app.state() == QProcess::Running && !deadline.hasExpired() &&
               !log_text(home.path()).contains("Entering application main loop"))
            app.waitForFinished(200);
        const bool running = app.state() == QProcess::Running;
        // Let the event loop paint the window once before ending the program.
        app.waitForFinished(1000);
        const bool still_running = app.state() == QProcess::Running;
        app.kill();
        app.waitForFinished();

        const QString log = log_text(home.path());
        QVERIFY2(running && still_running, qPrintable(log));
        QVERIFY2(log.contains("Application UI displayed"), qPrintable(log));
        QVERIFY2(!log.contains("Unhandled exception"), qPrintable(log));
    }
};

DZ_TEST_MAIN(TestDamagedLibrary)
#include "tst_damaged_library.moc"
