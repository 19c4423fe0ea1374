/*
 * Checks how a project's scale factor is chosen from its scale and zones sections, with one data
 * table run through two loading paths. Each row's text is turned into a document, which is loaded
 * once into a default scale through load_project_scale and once into a scale already at 30 through
 * ProjectManager::load_scale. The two expected values differ where the document gives nothing to
 * use, so the scale's earlier value shows through.
 */
#include "core/document/project_manager.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_scale.h"
#include "core/support/json_io.h"
#include "support/test_env.h"

using namespace divuzez;

class TestProjectScale : public QObject {
    Q_OBJECT
private slots:
    void zones_section_wins_when_usable_data() {
        QTest::addColumn<QString>("sections"); // the document's scale and zones sections
        QTest::addColumn<double>("fresh");     // from the default scale, as the command line
        QTest::addColumn<double>("from_30");   // from a scale of 30, as a window that had one
        QTest::newRow("both agree")
            << R"("scale_data": {"scale_factor": 24.0}, "zones_data": {"scale_factor": 24.0})"
            << 24.0 << 24.0;
        QTest::newRow("zones section wins")
            << R"("scale_data": {"scale_factor": 12.0}, "zones_data": {"scale_factor": 24.0})"
            << 24.0 << 24.0;
        QTest::newRow("zones factor zero")
            << R"("scale_data": {"scale_factor": 18.0}, "zones_data": {"scale_factor": 0})" << 18.0
            << 18.0;
        QTest::newRow("zones factor negative")
            << R"("scale_data": {"scale_factor": 18.0}, "zones_data": {"scale_factor": -5})" << 18.0
            << 18.0;
        QTest::newRow("zones factor text")
            << R"("scale_data": {"scale_factor": 18.0}, "zones_data": {"scale_factor": "24"})"
            << 18.0 << 18.0;
        // The factor is a bare NaN token, so the parser has to accept it for the row to get as far
        // as the scale loading.
        QTest::newRow("zones factor not finite")
            << R"("scale_data": {"scale_factor": 18.0}, "zones_data": {"scale_factor": NaN})"
            << 18.0 << 18.0;
        QTest::newRow("no zones factor")
            << R"("scale_data": {"scale_factor": 18.0}, "zones_data": {"zones": []})" << 18.0
            << 18.0;
        QTest::newRow("only zones section")
            << R"("zones_data": {"scale_factor": 36.0})" << 36.0 << 36.0;
        // A scale section with content but no factor sets the default of 12, even over a scale of
        // 30; the empty section below leaves the 30 alone.
        QTest::newRow("scale section without factor")
            << R"("scale_data": {"calibrated": true})" << 12.0 << 12.0;
        QTest::newRow("unusable scale factor keeps the scale")
            << R"("scale_data": {"scale_factor": Infinity}, "zones_data": {})" << 12.0 << 30.0;
        QTest::newRow("empty scale section keeps the scale")
            << R"("scale_data": {})" << 12.0 << 30.0;
        QTest::newRow("nothing keeps the scale") << "" << 12.0 << 30.0;
    }
    void zones_section_wins_when_usable() {
        QFETCH(QString, sections);
        QFETCH(double, fresh);
        QFETCH(double, from_30);
        // An empty row adds no comma, giving {"id": 1}, which still parses.
        const std::optional<Json> json = json_io::parse(
            ("{\"id\": 1" + (sections.isEmpty() ? "" : ", " + sections) + "}").toStdString());
        QVERIFY(json);
        const ProjectDocument document = *ProjectDocument::from_json(*json);

        ScaleManager command_line;
        load_project_scale(document, command_line);
        QCOMPARE(command_line.get_scale_factor(), fresh);

        // The window's scale loading, which reports no user change.
        int changes = 0;
        ScaleManager window([&changes] { ++changes; });
        // Sets the starting value without counting as a change; otherwise the counter would not be
        // 0 at the end.
        window.set_scale_factor_without_callback(30.0);
        ProjectManager::load_scale(document, window);
        QCOMPARE(window.get_scale_factor(), from_30);
        QCOMPARE(changes, 0);
    }
};

DZ_TEST_MAIN(TestProjectScale)
#include "tst_project_scale.moc"
