/*
 * Checks the two property panels from both sides: what they display for a JSON record, and what
 * they announce when the user edits or deletes. A test shows a record, finds the child widgets by
 * object name, and compares their values or sends them keys and clicks. A ChangeLog connected to
 * the panel collects the announcements in order. The rule running through the tests is that
 * filling or clearing a panel is silent, and that user input is announced under the id of the
 * record on show.
 */
#include "support/test_env.h"
#include "ui/plotter_panels/obstruction_properties_panel.h"
#include "ui/plotter_panels/speaker_properties_panel.h"
#include "ui/styles/colors.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

using namespace divuzez;

namespace {

// What a panel announced: (id, property, value) in order, and the ids it asked
// to delete.
struct Change {
    QString id;
    QString property;
    Json value;
};

// Needs no Q_OBJECT, since it declares no signals or slots and connects lambdas. Passing this as
// context ends the connections when the log is destroyed, which happens before the panel because
// the log is declared after it.
class ChangeLog : public QObject {
public:
    template <typename Panel> explicit ChangeLog(Panel& panel) {
        connect(&panel, &Panel::property_changed, this,
                [this](const QString& id, const QString& property, const Json& value) {
                    changes.push_back({id, property, value});
                });
        connect(&panel, &Panel::delete_requested, this,
                [this](const QString& id) { deleted.append(id); });
    }
    std::vector<Change> changes;
    QStringList deleted;
};

// Searches all levels below the panel and gives null when type or object name does not match.
// Callers use the result directly, so the names here must follow those in the panels.
template <typename T> T* child(const QWidget& panel, const char* name) {
    return panel.findChild<T*>(QLatin1String(name));
}

QString label_text(const QWidget& panel, const char* name) {
    return child<QLabel>(panel, name)->text();
}

// Works on panels that are not on screen, where isVisible() would be false for every child.
// isVisibleTo() tells whether a child would appear if the panel were shown, and so also notices a
// hidden container in between.
bool shows_placeholder_only(const QWidget& panel) {
    return !child<QLabel>(panel, "placeholder")->isHidden() &&
           !child<QLabel>(panel, "panel_title")->isVisibleTo(&panel) &&
           !child<QPushButton>(panel, "delete_button")->isVisibleTo(&panel);
}

Json record(const char* json) {
    return Json::parse(json);
}

} // namespace

class TestPlotterPropertyPanels : public QObject {
    Q_OBJECT

private slots:
    void panels_start_with_the_placeholder() {
        SpeakerPropertiesPanel speakers;
        ObstructionPropertiesPanel obstructions;
        QCOMPARE(label_text(speakers, "placeholder"),
                 QStringLiteral("Select a speaker to edit properties"));
        QCOMPARE(label_text(obstructions, "placeholder"),
                 QStringLiteral("Select an obstruction to edit properties"));
        QVERIFY(shows_placeholder_only(speakers));
        QVERIFY(shows_placeholder_only(obstructions));
    }

    // The expected radius is the speaker's height less 4 ft, times the tangent of half the
    // dispersion angle. For 10 ft and 90 degrees that is 6 * tan(45) = 6.0 ft, with an area of pi
    // * 36 = 113.1. The level is the sensitivity plus 10 * log10(power): 89 + 11.8 = 100.8 dB.
    void coverage_estimate_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<double>("ceiling"); // < 0: no zone provider
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("spl");

        const QString ceiling_speaker = QStringLiteral(
            R"({"id":"s1","type":"In-Ceiling","dispersion_angle":90,"sensitivity":89,"power":15})");
        QTest::newRow("ceiling speaker, 10 ft zone") << ceiling_speaker << 10.0 << "6.0 ft"
                                                     << "113.1 ft\u00B2"
                                                     << "100.8 dB";
        QTest::newRow("no zone assumes 9 ft") << ceiling_speaker << -1.0 << "5.0 ft"
                                              << "78.5 ft\u00B2"
                                              << "100.8 dB";
        QTest::newRow("12 ft zone") << ceiling_speaker << 12.0 << "8.0 ft"
                                    << "201.1 ft\u00B2"
                                    << "100.8 dB";
        // Gives the same figures as the first row, so a bare record is taken as 90 degrees,
        // sensitivity 89 and power 15.
        QTest::newRow("defaults only") << QStringLiteral(R"({"id":"s2"})") << 10.0 << "6.0 ft"
                                       << "113.1 ft\u00B2"
                                       << "100.8 dB";
        QTest::newRow("pendant at 4 ft")
            << QStringLiteral(R"({"id":"p1","type":"Pendant","mounting_height":4})") << 10.0
            << "0.0 ft"
            << "0.0 ft\u00B2"
            << "100.8 dB";
        // The 20 ft ceiling plays no part for a pendant: 8 - 4 = 4.0 ft, and pi * 16 = 50.3.
        QTest::newRow("pendant without height hangs at 8 ft")
            << QStringLiteral(R"({"id":"p2","type":"Pendant"})") << 20.0 << "4.0 ft"
            << "50.3 ft\u00B2"
            << "100.8 dB";
        // The logarithm of zero has no finite value, so a dash takes the place of the number.
        QTest::newRow("zero power has no level")
            << QStringLiteral(R"({"id":"s3","power":0})") << 10.0 << "6.0 ft"
            << "113.1 ft\u00B2"
            << "\u2014";
        // A 3 ft ceiling would give 3 - 4 = -1 ft. The radius stops at zero, which also keeps the
        // square from turning into a positive area.
        QTest::newRow("low ceiling") << QStringLiteral(R"({"id":"s4"})") << 3.0 << "0.0 ft"
                                     << "0.0 ft\u00B2"
                                     << "100.8 dB";
    }

    void coverage_estimate() {
        QFETCH(QString, record);
        QFETCH(double, ceiling);
        SpeakerPropertiesPanel panel;
        if (ceiling >= 0) {
            // The provider captures the zone by value, so it stays usable after this block has
            // ended.
            ZoneRecord zone(Json::parse(
                QStringLiteral(R"({"id":1,"ceiling_height":%1})").arg(ceiling).toStdString()));
            panel.set_zone_provider([zone] { return std::optional<ZoneRecord>(zone); });
        }
        // Parses directly because the fetched string named record hides the helper function of
        // that name. The other table-driven tests do the same.
        const Json shown = Json::parse(record.toStdString());
        panel.show_speaker_properties(&shown);
        // QTEST compares with the named column of the current row, so these three columns need no
        // QFETCH.
        QTEST(label_text(panel, "coverage_radius"), "radius");
        QTEST(label_text(panel, "coverage_area"), "area");
        QTEST(label_text(panel, "estimated_spl"), "spl");
    }

    void showing_a_speaker_fills_silently_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<double>("power");
        QTest::addColumn<double>("height"); // < 0: the height row is hidden
        QTest::newRow("ceiling speaker")
            << QStringLiteral(R"({"id":"a","power":30})") << 30.0 << -1.0;
        // The spin box stops at 100, so the display differs from the record. Announcing that value
        // on display would overwrite the stored 150 without any user action.
        QTest::newRow("power above range")
            << QStringLiteral(R"({"id":"a","power":150})") << 100.0 << -1.0;
        QTest::newRow("pendant") << QStringLiteral(R"({"id":"a","type":"Pendant",
            "mounting_height":12.5})")
                                 << 15.0 << 12.5;
        // The field shows 9.0 for a missing height, whereas the coverage estimate takes 8 ft in
        // the same case.
        QTest::newRow("pendant without height") << QStringLiteral(R"({"id":"a",
            "type":"Pendant"})") << 15.0 << 9.0;
        // A stored height of 1 is raised to 4.0, the lowest value the field accepts.
        QTest::newRow("pendant hung too low") << QStringLiteral(R"({"id":"a","type":"Pendant",
            "mounting_height":1})") << 15.0 << 4.0;
    }

    void showing_a_speaker_fills_silently() {
        QFETCH(QString, record);
        QFETCH(double, power);
        QFETCH(double, height);
        SpeakerPropertiesPanel panel;
        // Connected before the record is shown, so announcements made while filling would be
        // caught.
        ChangeLog log(panel);
        const Json shown = Json::parse(record.toStdString());
        panel.show_speaker_properties(&shown);
        QVERIFY(child<QLabel>(panel, "placeholder")->isHidden());
        QVERIFY(child<QPushButton>(panel, "delete_button")->isVisibleTo(&panel));
        QCOMPARE(child<QDoubleSpinBox>(panel, "power")->value(), power);
        auto* mounting = child<QDoubleSpinBox>(panel, "mounting_height");
        QCOMPARE(mounting->isVisibleTo(&panel), height >= 0);
        if (height >= 0) {
            QCOMPARE(mounting->value(), height);
        }
        QVERIFY(log.changes.empty());
        QCOMPARE(panel.record_id(), QStringLiteral("a"));
    }

    void speaker_edits_are_announced() {
        SpeakerPropertiesPanel panel;
        ChangeLog log(panel);
        // The power field starts at its limit of 100, not at 150, so one step down announces 95.
        // The missing height starts at 9.0, and one step up gives 9.5.
        const Json shown = record(R"({"id":"spk-7","type":"Pendant","power":150})");
        panel.show_speaker_properties(&shown);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        QTest::keyClick(child<QDoubleSpinBox>(panel, "power"), Qt::Key_Down);
        QTest::keyClick(child<QDoubleSpinBox>(panel, "mounting_height"), Qt::Key_Up);
        QCOMPARE(log.changes.size(), size_t(2));
        QCOMPARE(log.changes[0].id, QStringLiteral("spk-7"));
        QCOMPARE(log.changes[0].property, QStringLiteral("power"));
        QCOMPARE(log.changes[0].value.get<double>(), 95.0);
        QCOMPARE(log.changes[1].property, QStringLiteral("mounting_height"));
        QCOMPARE(log.changes[1].value.get<double>(), 9.5);
        // The estimate stays as it was computed when the speaker was shown.
        QCOMPARE(label_text(panel, "coverage_radius"), QStringLiteral("4.0 ft"));

        QVERIFY(log.deleted.isEmpty());
        QTest::mouseClick(child<QPushButton>(panel, "delete_button"), Qt::LeftButton);
        // The announced id is that of the deleted speaker although the panel forgets it in the
        // same click. Clearing the fields afterwards adds no property changes.
        QCOMPARE(log.deleted, QStringList({"spk-7"}));
        QCOMPARE(log.changes.size(), size_t(2));
        QVERIFY(shows_placeholder_only(panel));
        QVERIFY(panel.record_id().isEmpty());

        // Nothing is shown: edits reach nobody.
        QTest::keyClick(child<QDoubleSpinBox>(panel, "power"), Qt::Key_Down);
        QCOMPARE(log.changes.size(), size_t(2));
    }

    // Both panels show a valid record first, so that there is something to clear. A null pointer
    // and JSON that is not an object are handled alike: placeholder back, id empty.
    void null_records_clear_the_panels() {
        SpeakerPropertiesPanel speakers;
        const Json shown = record(R"({"id":"s"})");
        speakers.show_speaker_properties(&shown);
        speakers.show_speaker_properties(nullptr);
        QVERIFY(shows_placeholder_only(speakers));
        QVERIFY(speakers.record_id().isEmpty());

        ObstructionPropertiesPanel obstructions;
        const Json column = record(R"({"id":"o"})");
        obstructions.show_obstruction_properties(&column);
        const Json not_a_record = Json::array();
        obstructions.show_obstruction_properties(&not_a_record);
        QVERIFY(shows_placeholder_only(obstructions));
        QVERIFY(obstructions.record_id().isEmpty());
    }

    // The record stores a radius and the panel shows a diameter. A radius of 6 appears as 12, a
    // missing one as 24, and 50 would be 100 but stops at the field's limit of 72.
    void showing_an_obstruction_fills_silently_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<QString>("notes");
        QTest::newRow("radius 6") << QStringLiteral(
                                         R"({"id":"o1","type":"Beam","radius":6,"notes":"steel"})")
                                  << "Beam" << 12.0 << "steel";
        QTest::newRow("defaults") << QStringLiteral(R"({"id":"o2"})") << "Column" << 24.0 << "";
        QTest::newRow("too wide") << QStringLiteral(R"({"id":"o3","radius":50})") << "Column"
                                  << 72.0 << "";
    }

    void showing_an_obstruction_fills_silently() {
        QFETCH(QString, record);
        ObstructionPropertiesPanel panel;
        ChangeLog log(panel);
        const Json shown = Json::parse(record.toStdString());
        panel.show_obstruction_properties(&shown);
        QVERIFY(child<QLabel>(panel, "placeholder")->isHidden());
        QTEST(label_text(panel, "type_value"), "type");
        QTEST(child<QDoubleSpinBox>(panel, "diameter")->value(), "diameter");
        QTEST(child<QPlainTextEdit>(panel, "notes")->toPlainText(), "notes");
        // Setting the text of a QPlainTextEdit emits textChanged just as typing does, so the panel
        // has to hold that back while it fills.
        QVERIFY(log.changes.empty());
    }

    void obstruction_edits_are_announced() {
        ObstructionPropertiesPanel panel;
        ChangeLog log(panel);
        const Json shown = record(R"({"id":"col-1","radius":6,"notes":"x"})");
        panel.show_obstruction_properties(&shown);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        auto* diameter = child<QDoubleSpinBox>(panel, "diameter");
        // Selects the shown 12 so that the typed digits replace it.
        diameter->selectAll();
        QTest::keyClicks(diameter, QStringLiteral("30"));
        QTest::keyClick(diameter, Qt::Key_Return);
        // One change for two digits and Return: the intermediate 3 is not announced. The diameter
        // of 30 goes out as the property radius with half the value, 15.
        QCOMPARE(log.changes.size(), size_t(1));
        QCOMPARE(log.changes[0].id, QStringLiteral("col-1"));
        QCOMPARE(log.changes[0].property, QStringLiteral("radius"));
        QCOMPARE(log.changes[0].value.get<double>(), 15.0);

        auto* notes = child<QPlainTextEdit>(panel, "notes");
        // The cursor stands at the start after the text is set, so without this move the letters
        // would land in front of the x.
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, QStringLiteral("abc"));
        QCOMPARE(log.changes.size(), size_t(4));
        QStringList texts;
        // Starts at 1 to pass over the radius change. Notes are announced at every keystroke, each
        // time with the full text.
        for (size_t index = 1; index < log.changes.size(); ++index) {
            QCOMPARE(log.changes[index].property, QStringLiteral("notes"));
            texts << QString::fromStdString(log.changes[index].value.get<std::string>());
        }
        QCOMPARE(texts, QStringList({"xa", "xab", "xabc"}));

        QTest::mouseClick(child<QPushButton>(panel, "delete_button"), Qt::LeftButton);
        QCOMPARE(log.deleted, QStringList({"col-1"}));
        QCOMPARE(log.changes.size(), size_t(4));
        QVERIFY(shows_placeholder_only(panel));
        // The editor still exists after the deletion and takes the key, but with no record on show
        // the change goes nowhere.
        QTest::keyClicks(notes, QStringLiteral("z"));
        QCOMPARE(log.changes.size(), size_t(4));
    }

    void panels_paint() {
        SpeakerPropertiesPanel speakers;
        const Json shown = record(R"({"id":"s","type":"Pendant"})");
        speakers.show_speaker_properties(&shown);
        ObstructionPropertiesPanel obstructions;
        const Json column = record(R"({"id":"o"})");
        obstructions.show_obstruction_properties(&column);
        for (QWidget* panel :
             {static_cast<QWidget*>(&speakers), static_cast<QWidget*>(&obstructions)}) {
            panel->resize(280, 420);
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel));
            auto* remove = child<QPushButton>(*panel, "delete_button");
            const QImage image = panel->grab().toImage();
            // A point 6 px from the button's left edge at half height shows its background, away
            // from the centred caption. It is mapped to the panel because the image covers the
            // whole panel.
            const QPoint inside = remove->mapTo(panel, QPoint(6, remove->height() / 2));
            QCOMPARE(image.pixelColor(inside), QColor(Colors::ERROR));
            // Pictures are written when this variable names a directory; otherwise the test leaves
            // no files behind.
            const QString shots = qEnvironmentVariable("DIVUZEZ_SHOT_DIR");
            if (!shots.isEmpty()) {
                image.save(
                    QStringLiteral("%1/%2.png").arg(shots, panel->metaObject()->className()));
            }
        }
    }
};

DZ_TEST_MAIN(TestPlotterPropertyPanels)
#include "tst_plotter_property_panels.moc"
