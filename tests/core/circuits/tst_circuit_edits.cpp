/*
 * Applies the circuit edits to an opened restaurant project and checks their results, their undo
 * steps and the bytes the project would be saved as. Each test starts from its own OpenDesign,
 * makes edits through circuit_edits and reads the outcome back from the design as a fresh
 * CircuitPlan. A table-driven test takes single edits through undo and redo, and two longer tests
 * follow a chain of edits that build on each other. Comparing saved bytes catches anything an undo
 * leaves behind, even in parts of the project that no check looks at by name.
 */
#include "core/circuits/amplifier_library.h"
#include "core/circuits/circuit_edits.h"
#include "core/circuits/circuit_figures.h"
#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_document.h"
#include "core/plotter/speaker_data_manager.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <functional>

using namespace divuzez;

namespace {

// Zone ids as text, the form in which they key the speaker layout. The dining room's circuit comes
// first in an assigned plan, so it is A and the bar's is B.
const QString DINING = QStringLiteral("1800000001");
const QString BAR = QStringLiteral("1800000002");

// The restaurant project (20 speakers in the dining room, 12 at the bar,
// 7.5 / 15 / 30 W taps) opened as the window opens a project, with a bar
// louder than its 7.5 W taps make it.
struct OpenDesign {
    // Must stay above design, which is constructed with a reference to it: members are built in
    // the order of their declaration and destroyed in reverse.
    ScaleManager scale;
    ProjectDocument project;
    DesignDocument design{scale};
    AmplifierLibrary library;

    OpenDesign() {
        const auto json =
            json_io::read_file(test::fixtures_dir() + "/coverage/restaurant_hex_project.json");
        Json loud = *json;
        // Index 1 is the bar. The raised target gives the tap edit something to change.
        loud["zones_data"]["zones"][1]["target_spl"] = 92.0;
        project = *ProjectDocument::from_json(loud);
        scale.load_scale_data(project.scale_data());
        design.open(&project);
    }

    // Edits live in the design until write_into_project copies them over, so dumping the project
    // without that call would give old bytes. This is also why the method is not const.
    std::string bytes() {
        design.write_into_project();
        return project.dump_text();
    }
    // Returned by value: a plan kept in a variable does not follow later edits and has to be
    // fetched again.
    CircuitPlan plan() const { return circuit_edits::plan_of(design); }
    // Ids in the layout's own order, so that mid() picks the same speakers each time. The zone
    // must exist in the layout.
    QStringList ids(const QString& zone) const {
        QStringList list;
        for (const auto& [id, record] : design.speakers().layout().at(zone.toStdString()).items())
            list << QString::fromStdString(id);
        return list;
    }
};

using Edit = std::function<void(OpenDesign&)>;
using Check = std::function<bool(const OpenDesign&)>;

} // namespace

// Lets the test table hold these function types in its columns. The macro specialises a Qt
// template and therefore has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Check)

class TestCircuitEdits : public QObject {
    Q_OBJECT

private slots:
    void edit_undoes_to_the_saved_bytes_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Check>("done");
        QTest::addColumn<QString>("text");
        QTest::newRow("line voltage") << Edit([](OpenDesign& d) {
            circuit_edits::set_line_voltage(d.design, LineVoltage::V100);
        }) << Check([](const OpenDesign& d) { return d.plan().line == LineVoltage::V100; })
                                      << "Set Line Voltage to 100 V";
        QTest::newRow("head end") << Edit([](OpenDesign& d) {
            circuit_edits::place_head_end(d.design, {12.0, 34.5});
        }) << Check([](const OpenDesign& d) { return d.plan().head_end == QPointF(12.0, 34.5); })
                                  << "Place Head End";
        QTest::newRow("drop length")
            << Edit([](OpenDesign& d) { circuit_edits::set_drop_length(d.design, 5.0); })
            << Check([](const OpenDesign& d) { return d.plan().drop_ft == 5.0; })
            << "Set Drop Length to 5 ft";
        // Both zones fit one 250 W channel at 80 %: one circuit each.
        QTest::newRow("assign circuits") << Edit([](OpenDesign& d) {
            circuit_edits::assign_circuits(d.design, d.library);
        }) << Check([](const OpenDesign& d) {
            const CircuitPlan plan = d.plan();
            return plan.circuits.size() == 2 && plan.circuits[0].zone_id == DINING &&
                   plan.circuits[0].speakers.size() == 20 && plan.circuits[1].name == "B" &&
                   plan.circuits[1].speakers.size() == 12;
        }) << "Assign Circuits";
        QTest::newRow("set taps") << Edit([](OpenDesign& d) {
            circuit_edits::set_taps_for_target(d.design);
        }) << Check([](const OpenDesign& d) {
            // The bar's 92 dB needs more than the 7.5 W it had.
            const Json& bar = d.design.speakers().layout().at(BAR.toStdString());
            // Looks at the first bar speaker and asks only for a tap other than 7.5 W, without
            // fixing which one.
            return bar.begin().value().at("power") != 7.5;
        }) << "Set Taps for Target";
        QTest::newRow("move to a new circuit") << Edit([](OpenDesign& d) {
            // The empty name asks for a new circuit. The project starts with none, so it becomes
            // A, and the speakers that were not moved remain without a circuit.
            circuit_edits::move_to_circuit(d.design, BAR, d.ids(BAR).mid(0, 3), QString());
        }) << Check([](const OpenDesign& d) {
            const CircuitPlan plan = d.plan();
            return plan.circuits.size() == 1 && plan.circuits[0].name == "A" &&
                   plan.circuits[0].speakers == d.ids(BAR).mid(0, 3);
        }) << "Move 3 Speakers to Circuit A";
    }
    void edit_undoes_to_the_saved_bytes() {
        QFETCH(Edit, edit);
        QFETCH(Check, done);
        QFETCH(QString, text);
        OpenDesign d;
        // The spy has to be connected before the edit, or the first signal would be missed.
        QSignalSpy announced(&d.design, &DesignDocument::project_keys_changed);
        // Taken through the same write step as the later dumps, so differences come from the edit
        // and not from how the project is written.
        const std::string original = d.bytes();
        edit(d);
        QVERIFY(done(d));
        QCOMPARE(d.design.undo_stack().count(), 1);
        QCOMPARE(d.design.undo_stack().undoText(), text);
        const std::string edited = d.bytes();
        QVERIFY(edited != original);
        d.design.undo_stack().undo();
        // Undo must bring the stack back to its clean state as well as restore the bytes, or the
        // project would still count as modified.
        QVERIFY(d.design.undo_stack().isClean());
        QCOMPARE(d.bytes(), original);
        d.design.undo_stack().redo();
        QVERIFY(done(d));
        QCOMPARE(d.bytes(), edited);
        // Edit, undo and redo change the project's keys, so at least two signals are expected. The
        // taps are stored in the speaker records of the layout, so that row may do without.
        QVERIFY(announced.count() >= 2 || text == "Set Taps for Target");
    }

    // The whole sequence a designer goes through, then every step undone.
    void assign_taps_and_amplifiers() {
        OpenDesign d;
        const std::string original = d.bytes();
        QVERIFY(circuit_edits::place_head_end(d.design, {0.0, 0.0}));
        QVERIFY(circuit_edits::assign_circuits(d.design, d.library));
        const circuit_edits::TapsResult taps = circuit_edits::set_taps_for_target(d.design);
        QCOMPARE(taps.zones_set, 2);
        QVERIFY(taps.problems.isEmpty());
        const AmplifierChoice choice = circuit_edits::choose_amplifiers(d.design, d.library);
        QVERIFY(choice.covers_all);
        // One amplifier has to serve both circuits, the dining room's and the bar's.
        QCOMPARE(choice.units.size(), size_t(1));

        const CircuitPlan plan = d.plan();
        QCOMPARE(plan.amplifiers.size(), size_t(1));
        for (const CircuitFigures& f :
             plan_figures(plan, d.design.speakers().layout(), d.scale.get_scale_factor())) {
            // Checked before the load is read: a failed check ends the test, so load_pct is not
            // dereferenced for a circuit that has no channel.
            QVERIFY(!f.circuit.channel.isEmpty());
            QVERIFY(*f.load_pct <= 80.0);
            QVERIFY(f.length_ft > f.route_ft);
        }
        // One step for each of the four edits: head end, circuits, taps and amplifiers. Setting
        // the taps of two zones still counts as one.
        QCOMPARE(d.design.undo_stack().count(), 4);
        QCOMPARE(d.design.undo_stack().undoText(), QStringLiteral("Choose Amplifiers"));
        // The bytes of the edited project read the plan back.
        const Json saved = *json_io::parse(d.bytes());
        QCOMPARE(CircuitPlan::from_keys(saved).circuits, plan.circuits);

        while (d.design.undo_stack().canUndo())
            d.design.undo_stack().undo();
        QCOMPARE(d.bytes(), original);
    }

    // Speakers moved onto a circuit leave their old one, which goes away
    // when it is left empty; a circuit of another zone is not a target.
    void move_to_circuit_keeps_one_circuit_per_speaker() {
        OpenDesign d;
        QVERIFY(circuit_edits::assign_circuits(d.design, d.library));
        const QStringList bar = d.ids(BAR);
        // Two of the bar's 12 speakers go to C, which leaves 10 on B.
        QCOMPARE(circuit_edits::move_to_circuit(d.design, BAR, bar.mid(0, 2), "C"),
                 QStringLiteral("C"));
        CircuitPlan plan = d.plan();
        QCOMPARE(plan.find("B")->speakers.size(), 10);
        QCOMPARE(plan.find("C")->speakers, bar.mid(0, 2));
        // Circuit A belongs to the dining room, so the bar speaker is not put there. It gets a new
        // circuit, and the return value "D" tells the caller where it went.
        QCOMPARE(circuit_edits::move_to_circuit(d.design, BAR, bar.mid(0, 1), "A"),
                 QStringLiteral("D"));
        // These 11 speakers are the one still on C and the 10 on B. The first stays in place
        // without being doubled, B runs empty and disappears, and C ends with 11.
        QCOMPARE(circuit_edits::move_to_circuit(d.design, BAR, bar.mid(1), "C"),
                 QStringLiteral("C"));
        plan = d.plan();
        QVERIFY(!plan.find("B"));
        QCOMPARE(plan.find("C")->speakers.size(), 11);
        QCOMPARE(plan.circuit_of(BAR, bar[0])->name, QStringLiteral("D"));
        // An unknown speaker leaves nothing to move, which the empty name reports.
        QCOMPARE(circuit_edits::move_to_circuit(d.design, BAR, {"no such speaker"}, "C"),
                 QString());

        // Assigning again starts over, but circuit A keeps its heavier cable.
        QVERIFY(circuit_edits::set_circuit_gauge(d.design, "A", "12 AWG"));
        QCOMPARE(d.design.undo_stack().undoText(), QStringLiteral("Set Circuit A to 12 AWG"));
        QVERIFY(circuit_edits::assign_circuits(d.design, d.library));
        plan = d.plan();
        // C and D are gone, and each zone is back on a single circuit.
        QCOMPARE(plan.circuits.size(), size_t(2));
        QCOMPARE(plan.find("A")->gauge, QStringLiteral("12 AWG"));
        // The old B had already vanished, so this one is new and starts with 16 AWG, while A takes
        // over the gauge set before.
        QCOMPARE(plan.find("B")->gauge, QStringLiteral("16 AWG"));
    }
};

DZ_TEST_MAIN(TestCircuitEdits)
#include "tst_circuit_edits.moc"
