/*
 * Runs the plan command against a small library project and a restaurant floor plan, then compares
 * what it prints with what it saved. The project file is written anew before each test or data
 * row, which gives the success case a project without zones and the refusals a known content to
 * compare with. Refused runs also pass --write, so an unchanged file shows that the refusal came
 * before the save.
 */
#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "support/cli_run.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>

using namespace divuzez;

namespace {

const char* const PROJECT_ID = "1700000000";

QString restaurant() {
    return test::fixtures_dir() + "/floorplans/restaurant.dxf";
}

} // namespace

class TestCliPlan : public QObject {
    Q_OBJECT

    Storage storage;
    // Set again in init(), which also overwrites the file, so no test depends on the plan or zones
    // set by another.
    QString library_file;

private slots:
    void init() {
        library_file = *storage.project_file_path(PROJECT_ID);
        // Only an id and a name: the plan, scale and zones found after the run can only have come
        // from the command.
        QVERIFY(json_io::write_file_atomic(library_file,
                                           Json{{"id", 1700000000LL}, {"name", "Copper Table"}},
                                           json_io::TextMode::AsciiEscaped));
    }

    // The command sets the plan, takes the scale from the drawing's inches and
    // makes the rooms of layer A-AREA into zones, saved with --write.
    void rooms_layer_gives_the_rooms() {
        // Checks the printed JSON first and then the saved file, since either could be right
        // without the other.
        const test::CliRun run =
            test::run_cli({"plan", PROJECT_ID, restaurant(), "--rooms-layer", "A-AREA", "--write"});
        QVERIFY2(run.exit_code == 0, qPrintable(run.err));
        const Json printed = *json_io::parse(run.out.toStdString());
        QCOMPARE(printed.at("unit").get<std::string>(), std::string("inches"));
        QCOMPARE(printed.at("scale_factor").get<double>(), 24.0);
        const Json zones = printed.at("zones");
        QCOMPARE(zones.size(), std::size_t(2));
        QCOMPARE(zones[0].at("name").get<std::string>(), std::string("Dining Room"));
        QCOMPARE(zones[0].at("area").get<double>(), 2090.0);
        QCOMPARE(zones[1].at("name").get<std::string>(), std::string("Bar"));
        QCOMPARE(zones[1].at("area").get<double>(), 1125.0);

        const Json saved = *json_io::read_file(library_file);
        const Json section = saved.at("zones_data");
        const QString plan =
            QString::fromStdString(section.at("background_path").get<std::string>());
        // The saved path must lead into the project's own assets directory and not to the fixture,
        // so the project does not depend on where the drawing was given from.
        QVERIFY(plan.startsWith(storage.get_project_assets_dir(PROJECT_ID)));
        QVERIFY(QFileInfo::exists(plan));
        QCOMPARE(section.at("zones").size(), std::size_t(2));
        // The scale is checked under scale_data, a section apart from zones_data, and must equal
        // the printed one.
        QCOMPARE(saved.at("scale_data").at("scale_factor").get<double>(), 24.0);
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown layer") << QStringList{restaurant(), "--rooms-layer", "ROOMS"}
                                       << "the drawing has no layer 'ROOMS'";
        QTest::newRow("not a drawing")
            << QStringList{test::fixtures_dir() + "/floorplans/restaurant.png"}
            << "is not a CAD drawing";
        QTest::newRow("missing file") << QStringList{"/nonexistent/plan.dxf"} << "does not exist";
    }

    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // A lambda, so that the file is closed again before the command runs. If it cannot be
        // opened the result is empty, and the last comparison fails because init() wrote a file
        // with content.
        const QByteArray before = [&] {
            QFile file(library_file);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const test::CliRun run =
            test::run_cli(QStringList{"plan", PROJECT_ID} + args + QStringList{"--write"});
        QCOMPARE(run.exit_code, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Opened afresh after the run: a handle kept from before could still show the old content
        // if the command had replaced the file.
        QFile file(library_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

DZ_TEST_MAIN(TestCliPlan)
#include "tst_cli_plan.moc"
