/*
 * Drives the speaker-line workflow the way a user would, with panel buttons and clicks in the
 * view, and then reads the results back from the table, the undo history and the circuit renderer.
 * Every test builds its own fixture, which opens the project, sets the current zone and only then
 * creates the controller. The checks on undo and redo matter as much as the actions, because the
 * table has to follow the design in both directions.
 */
#include "core/circuits/circuit_edits.h"
#include "core/circuits/circuit_renderer.h"
#include "core/persistence/project_document.h"
#include "plotter_fixture.h"
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/plotter/circuits_controller.h"
#include "ui/plotter_panels/circuits_panel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

using namespace divuzez;

namespace {

// The plotter fixture's zone with three 15 W speakers in a row along the
// top, opened as a project, with the speaker-line strip joined to the view.
struct CircuitsFixture : test::PlotterViewFixture {
    ProjectDocument project;
    CircuitsPanel panel;
    // Declared after the panel, so it is destroyed before it. The view and the design belong to
    // the base fixture and outlive it as well.
    std::unique_ptr<CircuitsController> controller;

    CircuitsFixture() {
        Json layout = Json::object();
        for (int i = 0; i < 3; ++i) {
            const std::string id = "s" + std::to_string(i);
            // The speakers land at x = 100, 300 and 500 on y = 100, under the ids s0, s1 and s2.
            // The tests rely on these places and on the 15 W setting.
            layout[zone.id_text().toStdString()][id] = {
                {"id", id},
                {"position", Json::array({100.0 + 200.0 * i, 100.0})},
                {"type", "In-Ceiling"},
                {"power", 15},
                {"power_taps", Json::array({7.5, 15, 30})}};
        }
        project = *ProjectDocument::from_json(
            Json{{"id", 1},
                 {"name", "Lines"},
                 {"zones_data", {{"scale_factor", 12.0}, {"zones", Json::array({zone.json()})}}},
                 {"speaker_layout", layout}});
        scale.set_scale_factor_without_callback(12.0);
        design.open(&project);
        view->set_current_zone(design.zones().first());
        reset_mapping();
        // The controller comes last because it works on the opened design and the current zone.
        // The refresh then gives the panel its first contents.
        controller = std::make_unique<CircuitsController>(design, *view, panel,
                                                          QDir::homePath() + "/amplifiers");
        controller->refresh();
    }

    // Gives an empty string for a cell without an item, so a table with too few rows fails a
    // comparison instead of crashing the test.
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = panel.table()->item(row, column);
        return item ? item->text() : QString();
    }
};

} // namespace

class TestCircuitsController : public QObject {
    Q_OBJECT

private slots:
    void head_end_then_assign_draws_the_route() {
        CircuitsFixture f;
        // The button arms the placement, and the next click in the view places the head end,
        // disarms the mode and releases the button. The expected plan point equals the clicked
        // point, so the test depends on the mapping set up by the fixture.
        f.panel.head_end_button()->click();
        QVERIFY(f.view->head_end_placement());
        f.click(QPoint(100, 350));
        QVERIFY(!f.view->head_end_placement());
        QVERIFY(!f.panel.head_end_button()->isChecked());
        QCOMPARE(f.history().undoText(), QStringLiteral("Place Head End"));
        QCOMPARE(*circuit_edits::plan_of(f.design).head_end, QPointF(100, 350));

        f.panel.assign_button()->click();
        QCOMPARE(f.history().undoText(), QStringLiteral("Assign Circuits"));
        QCOMPARE(f.panel.table()->rowCount(), 1);
        QCOMPARE(f.cell(0, 0), QStringLiteral("A"));
        QCOMPARE(f.cell(0, 2), QStringLiteral("3"));
        // Three speakers of 15 W on one circuit give 45 W.
        QCOMPARE(f.cell(0, 3), QStringLiteral("45 W"));
        QVERIFY(f.cell(0, 8).contains("No amplifier channel"));
        const auto& lines = f.view->circuit_renderer().lines();
        QCOMPARE(lines.size(), size_t(1));
        // s1 is the second speaker on circuit A, hence A-2.
        QCOMPARE(lines[0].figures.speaker_label("s1"), QStringLiteral("A-2 \u00b7 15 W"));

        // The route runs straight up from the head end to the first speaker
        // in the circuit's colour (drawn in plan pixels at scale 1).
        QImage shown(600, 400, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it needs a known background before the colour
        // check means anything.
        shown.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&shown);
            f.view->circuit_renderer().draw(painter, 1.0);
        }
        // The point lies between the head end at (100, 350) and s0 at (100, 100). The tolerance of
        // 40 per channel allows for blending at the edge of the line.
        const QColor on_route = shown.pixelColor(100, 250);
        const QColor expected = CircuitRenderer::circuit_color(0);
        QVERIFY2(std::abs(on_route.red() - expected.red()) < 40 &&
                     std::abs(on_route.green() - expected.green()) < 40 &&
                     std::abs(on_route.blue() - expected.blue()) < 40,
                 qPrintable(on_route.name()));

        // A longer drop per speaker lengthens the cable.
        const QString length = f.cell(0, 6);
        f.panel.drop_field()->setValue(10.0);
        QCOMPARE(f.history().undoText(), QStringLiteral("Set Drop Length to 10 ft"));
        QVERIFY(f.cell(0, 6).remove(" ft").toDouble() > length.chopped(3).toDouble());

        f.panel.amplifiers_button()->click();
        QCOMPARE(f.cell(0, 1), QStringLiteral("Amp 1 Ch 1"));
        QVERIFY(f.cell(0, 4).endsWith(" %"));

        // Undo takes the amplifiers away again and the table follows.
        f.history().undo();
        // The dash stands for a circuit without an amplifier channel. One undo removes the whole
        // amplifier step.
        QCOMPARE(f.cell(0, 1), QStringLiteral("\u2014"));
    }

    void selected_speakers_move_to_a_new_circuit() {
        CircuitsFixture f;
        f.panel.assign_button()->click();
        QVERIFY(!f.panel.move_button()->isEnabled());
        // Moving needs a selection, so the button is disabled until s2 is picked.
        f.view->select_speakers({"s2"}, false);
        QVERIFY(f.panel.move_button()->isEnabled());
        test::DialogScript script;
        // The answer is queued before the click that asks for it.
        script.answer_value(QStringLiteral("New Circuit"));
        f.panel.move_button()->click();
        QCOMPARE(f.panel.table()->rowCount(), 2);
        QCOMPARE(f.cell(1, 0), QStringLiteral("B"));
        QCOMPARE(f.cell(1, 2), QStringLiteral("1"));
        QCOMPARE(f.history().undoText(), QStringLiteral("Move Speaker to Circuit B"));
        QVERIFY(!f.panel.findChild<QLabel*>("circuits_summary")->text().contains("no circuit"));
        // The first undo takes back the move and the second the assignment. No head end was placed
        // in this test, so the summary returns to its first prompt. The two redos below bring
        // circuit B back for the selection check.
        f.history().undo();
        f.history().undo();
        QCOMPARE(f.panel.findChild<QLabel*>("circuits_summary")->text(),
                 QStringLiteral("Place the head end, then assign circuits"));
        f.history().redo();
        f.history().redo();

        // Selecting a circuit highlights it in the view.
        f.panel.table()->selectRow(1);
        QCOMPARE(f.view->circuit_renderer().highlighted(), QStringLiteral("B"));
    }

    void actions_without_circuits_explain() {
        CircuitsFixture f;
        test::DialogScript script;
        script.answer(QStringLiteral("OK"));
        f.panel.amplifiers_button()->click();
        QCOMPARE(script.titles(), QStringList{"Choose Amplifiers"});
        // The message replaces the action, so no empty step may reach the undo history.
        QCOMPARE(f.history().count(), 0);
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a source file.
DZ_TEST_MAIN(TestCircuitsController)
#include "tst_circuits_controller.moc"
