/*
 * Checks how the zone panel adds, merges, edits and removes a zone's controllers and materials. A
 * test builds a PanelFixture from one or two JSON zones, selects one, queues the answers to the
 * coming prompts in a DialogScript, and then clicks a panel button or calls a manager directly.
 * The outcome is read from up to three places that have to agree: the zone's JSON, the rows of the
 * list widget and the actions recorded by the fixture. Selection comes before the trigger, since
 * without a selected zone the buttons do nothing.
 */
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/zone_panel/controller_manager.h"
#include "ui/zone_panel/material_manager.h"
#include "ui/zone_panel/panel_fixture.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace divuzez;
using divuzez::test::DialogScript;
using divuzez::test::PanelFixture;

namespace {

// Shares one QVariantList with real input values, so a table row can describe a whole run of
// prompts, cancellations included.
const QString REJECT = DialogScript::REJECT;

// Builds a small zone and lays the given keys over it, replacing any of the same name. The base
// has neither "controllers" nor "materials", which lets tests check that a cancelled add does not
// even create the key.
Json zone_with(const Json& extra = Json::object()) {
    Json zone = {{"id", 7}, {"name", "Bar"}, {"area", 50.0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        zone[it.key()] = it.value();
    }
    return zone;
}

// Queues answers: REJECT cancels a prompt, anything else is entered.
void queue(DialogScript& dialogs, const QVariantList& answers) {
    // The order matters: answers have to be listed in the order in which the prompts will ask for
    // them.
    for (const QVariant& answer : answers) {
        if (answer.toString() == REJECT) {
            dialogs.answer(REJECT);
        } else {
            dialogs.answer_value(answer);
        }
    }
}

// Flattens each top-level row into one string with a bar between cells, such as "Volume
// Controller|5". An empty last cell leaves a trailing bar, as in "Conduit|1|".
QStringList rows(QTreeWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column) {
            cells << list->topLevelItem(row)->text(column);
        }
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

QPushButton* button(PanelFixture& page, const char* name) {
    return page.panel->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class TestZoneMaterials : public QObject {
    Q_OBJECT

private slots:
    void controllers_of_one_type_merge_data() {
        QTest::addColumn<QVariantList>("second");
        QTest::newRow("built-in type twice") << QVariantList{"Volume Controller", 3};
        // This path has one more prompt: the custom choice is followed by a name and then the
        // quantity. The typed name equals a built-in type, so the entry must merge as if that type
        // had been picked.
        QTest::newRow("custom name equal to a built-in type")
            << QVariantList{"Custom Controller", "Volume Controller", 3};
    }

    void controllers_of_one_type_merge() {
        QFETCH(QVariantList, second);
        PanelFixture page(zone_with());
        page.select(0);
        DialogScript dialogs;
        // Answers for both adds are queued before the first click; each add takes its own share
        // from the front.
        queue(dialogs, {"Volume Controller", 2});
        queue(dialogs, second);
        button(page, "controllers_add")->click();
        button(page, "controllers_add")->click();
        // Zero left over proves that every expected prompt was really asked, so the checks below
        // do not pass on a flow that ended early.
        QCOMPARE(dialogs.unused_answers(), 0);
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Add Controller"));
        // Index 1 is the quantity prompt of the first add, which puts the chosen type in the
        // plural.
        QCOMPARE(dialogs.seen().at(1).message, QStringLiteral("How many Volume Controllers?"));

        // The second add raises the existing entry from 2 to 2 + 3 = 5 instead of appending
        // another one.
        QCOMPARE(page.zone(0).json().at("controllers").dump(),
                 R"([{"type":"Volume Controller","quantity":5}])");
        QCOMPARE(rows(page.panel->controller_manager()->list()),
                 QStringList({"Volume Controller|5"}));
        // Each add is reported once, including the one that merely raised a quantity.
        QCOMPARE(page.actions.size(), 2);
        QCOMPARE(page.actions.last().item_type, QStringLiteral("controllers"));
        QCOMPARE(page.actions.last().index, 0);
        // The reported value is the zone's full controllers array, not just the entry that
        // changed.
        QCOMPARE(page.actions.last().value, page.zone(0).json().at("controllers"));
    }

    void cancelled_controller_prompts_add_nothing_data() {
        QTest::addColumn<QVariantList>("answers");
        QTest::newRow("type cancelled") << QVariantList{REJECT};
        QTest::newRow("custom name cancelled") << QVariantList{"Custom Controller", REJECT};
        // No quantity answer follows, because a blank name has to end the flow just as a cancel
        // does.
        QTest::newRow("custom name blank") << QVariantList{"Custom Controller", "  "};
        QTest::newRow("quantity cancelled") << QVariantList{"Audio Input", REJECT};
    }

    void cancelled_controller_prompts_add_nothing() {
        QFETCH(QVariantList, answers);
        PanelFixture page(zone_with());
        page.select(0);
        DialogScript dialogs;
        queue(dialogs, answers);
        page.panel->controller_manager()->add_controller();
        QCOMPARE(dialogs.unused_answers(), 0);
        // The key itself must be missing; an empty array left behind would fail here.
        QVERIFY(!page.zone(0).contains("controllers"));
        QVERIFY(page.actions.isEmpty());
    }

    void material_details_by_type_data() {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("entry"); // JSON of the added entry, empty for none
        // Cables ask for a length instead of a quantity, which stays 1. The length goes into the
        // details with one decimal, so 25.0 and "14 AWG" become "25.0 ft / 14 AWG".
        QTest::newRow("speaker cable")
            << QVariantList{"Speaker Cable", 25.0, "14 AWG"}
            << R"({"type":"Speaker Cable","quantity":1,"details":"25.0 ft / 14 AWG"})";
        // Cancelling the gauge does not abandon the add but falls back to 12 AWG, whereas
        // cancelling the length in the next row adds nothing.
        QTest::newRow("speaker cable, gauge cancelled")
            << QVariantList{"Speaker Cable", 40.5, REJECT}
            << R"({"type":"Speaker Cable","quantity":1,"details":"40.5 ft / 12 AWG"})";
        QTest::newRow("speaker cable, length cancelled")
            << QVariantList{"Speaker Cable", REJECT} << QString();
        QTest::newRow("CAT cable") << QVariantList{"CAT Cable", 100.0}
                                   << R"({"type":"CAT Cable","quantity":1,"details":"100.0 ft"})";
        QTest::newRow("conduit") << QVariantList{"Conduit", 12.5}
                                 << R"({"type":"Conduit","quantity":1,"details":"12.5 ft"})";
        // A cancelled connector is left out together with its separator, so the details are just
        // the gang size.
        QTest::newRow("wall plate without connector")
            << QVariantList{"Wall Plate", 2, "Double Gang", REJECT}
            << R"({"type":"Wall Plate","quantity":2,"details":"Double Gang"})";
        QTest::newRow("wall plate with RJ45")
            << QVariantList{"Wall Plate", 1, "Double Gang", "RJ45"}
            << R"({"type":"Wall Plate","quantity":1,"details":"Double Gang / RJ45"})";
        // A cancelled gang size becomes "Single Gang" and the connector is still asked for. The
        // inch mark in the connector name has to appear escaped in the dumped JSON.
        QTest::newRow("wall plate, gang cancelled")
            << QVariantList{"Wall Plate", 3, REJECT, "TRS 1/4\""}
            << "{\"type\":\"Wall Plate\",\"quantity\":3,\"details\":\"Single Gang / TRS 1/4\\\"\"}";
        QTest::newRow("wall plate, quantity cancelled")
            << QVariantList{"Wall Plate", REJECT} << QString();
        // By this point the quantity is known, so a cancelled bracket type still adds the entry,
        // with empty details.
        QTest::newRow("bracket, type cancelled")
            << QVariantList{"Mounting Bracket", 4, REJECT}
            << R"({"type":"Mounting Bracket","quantity":4,"details":""})";
        QTest::newRow("connector") << QVariantList{"Connector", 6, "Speakon"}
                                   << R"({"type":"Connector","quantity":6,"details":"Speakon"})";
        // Two answers are enough here: this type has no prompt for details.
        QTest::newRow("junction box") << QVariantList{"Junction Box", 2}
                                      << R"({"type":"Junction Box","quantity":2,"details":""})";
        // The typed name becomes the entry's type, so "Custom Material" itself is not stored.
        QTest::newRow("custom material") << QVariantList{"Custom Material", "Rack Screws", 50}
                                         << R"({"type":"Rack Screws","quantity":50,"details":""})";
        QTest::newRow("material type cancelled") << QVariantList{REJECT} << QString();
    }

    void material_details_by_type() {
        QFETCH(QVariantList, answers);
        QFETCH(QString, entry);
        PanelFixture page(zone_with());
        page.select(0);
        DialogScript dialogs;
        queue(dialogs, answers);
        button(page, "materials_add")->click();
        QCOMPARE(dialogs.unused_answers(), 0);
        // An empty expectation means the add was abandoned: neither the zone's data nor the action
        // list may show a trace of it.
        if (entry.isEmpty()) {
            QVERIFY(!page.zone(0).contains("materials"));
            QVERIFY(page.actions.isEmpty());
            return;
        }
        QCOMPARE(QString::fromStdString(page.zone(0).json().at("materials").at(0).dump()), entry);
        // Checked apart from the entry's text, since looking at index 0 alone would miss a second
        // entry.
        QCOMPARE(page.zone(0).json().at("materials").size(), size_t(1));
        QCOMPARE(page.actions.size(), 1);
        QCOMPARE(page.actions.first().item_type, QStringLiteral("materials"));
    }

    void cable_lengths_tell_entries_apart() {
        PanelFixture page(zone_with());
        page.select(0);
        DialogScript dialogs;
        // Entries merge when both type and details match. The two 25.0 ft runs become one row with
        // quantity 2, while the 50.0 ft run differs in its details and keeps its own row.
        queue(dialogs, {"Speaker Cable", 25.0, "12 AWG", "Speaker Cable", 25.0, "12 AWG",
                        "Speaker Cable", 50.0, "12 AWG"});
        for (int i = 0; i < 3; ++i) {
            page.panel->material_manager()->add_material();
        }
        QCOMPARE(
            rows(page.panel->material_manager()->list()),
            QStringList({"Speaker Cable|2|25.0 ft / 12 AWG", "Speaker Cable|1|50.0 ft / 12 AWG"}));
    }

    void bracket_without_type_merges_with_plain_brackets() {
        PanelFixture page(zone_with(
            {{"materials",
              Json::parse(R"([{"type":"Mounting Bracket","quantity":2,"details":""}])")}}));
        page.select(0);
        DialogScript dialogs;
        // The cancelled type gives empty details, which equal those of the stored entry, so the
        // quantities add up to 2 + 3 = 5.
        queue(dialogs, {"Mounting Bracket", 3, REJECT});
        page.panel->material_manager()->add_material();
        QCOMPARE(page.zone(0).json().at("materials").dump(),
                 R"([{"type":"Mounting Bracket","quantity":5,"details":""}])");
    }

    void merged_quantity_above_maximum_is_offered_as_maximum() {
        PanelFixture page(zone_with());
        page.select(0);
        DialogScript dialogs;
        // Merging applies no upper limit: 60 + 70 is stored as 130, which is more than the
        // quantity prompt used below can offer.
        queue(dialogs, {"Junction Box", 60, "Junction Box", 70});
        page.panel->material_manager()->add_material();
        page.panel->material_manager()->add_material();
        QCOMPARE(page.zone(0).json().at("materials").at(0).at("quantity"), Json(130));

        // "OK" confirms the prompt without entering a number, so the value it already shows is
        // taken. That value is the maximum of 100, not the stored 130.
        dialogs.answer("OK");
        page.panel->material_manager()->edit_quantity(0);
        QCOMPARE(dialogs.seen().last().title, QStringLiteral("Edit Quantity"));
        QCOMPARE(dialogs.seen().last().message, QStringLiteral("Enter quantity for Junction Box:"));
        QCOMPARE(page.zone(0).json().at("materials").at(0).at("quantity"), Json(100));
        // The reported array has to carry the lowered quantity too, or a listener would keep 130.
        QCOMPARE(page.actions.last().value.at(0).at("quantity"), Json(100));
    }

    void editing_quantity_updates_the_matching_entry() {
        PanelFixture page(zone_with(
            {{"controllers",
              Json::parse(
                  R"([{"type":"Audio Input","quantity":1},{"type":"Bluetooth Input","quantity":1}])")}}));
        page.select(0);
        DialogScript dialogs;
        dialogs.answer_value(4);
        // The argument is a zero-based position, so 1 means the second entry and the first must
        // keep its quantity.
        page.panel->controller_manager()->edit_quantity(1);
        QCOMPARE(
            page.zone(0).json().at("controllers").dump(),
            R"([{"type":"Audio Input","quantity":1},{"type":"Bluetooth Input","quantity":4}])");

        // Cancelling, or confirming the same number, changes and reports nothing.
        const int reported = static_cast<int>(page.actions.size());
        // The two answers serve the two calls below: the first is cancelled, the second enters the
        // 4 that is already stored. The action count must stay the same after both.
        dialogs.answer(REJECT);
        dialogs.answer_value(4);
        page.panel->controller_manager()->edit_quantity(1);
        page.panel->controller_manager()->edit_quantity(1);
        QCOMPARE(page.actions.size(), reported);
    }

    void removing_takes_the_entry_with_matching_details() {
        PanelFixture page(zone_with({{"materials", Json::parse(R"([
            {"type":"Speaker Cable","quantity":1,"details":"25.0 ft / 12 AWG"},
            {"type":"Speaker Cable","quantity":3,"details":"50.0 ft / 12 AWG"}])")}}));
        page.select(0);
        QTreeWidget* list = page.panel->material_manager()->list();
        // Row 1 is chosen on purpose: a removal that matched by type alone could take the first
        // cable entry, which has the same type but other details.
        list->topLevelItem(1)->setSelected(true);
        DialogScript dialogs;
        // The confirmation is answered by the caption of its button, and the answer has to be
        // waiting before the click.
        dialogs.answer("Remove");
        button(page, "materials_remove")->click();
        QCOMPARE(dialogs.titles(), QStringList({"Remove Material"}));
        // The question names just the type, although the removal itself also depends on the
        // details.
        QCOMPARE(dialogs.seen().first().message,
                 QStringLiteral("Remove Speaker Cable from this zone?"));
        QCOMPARE(page.zone(0).json().at("materials").dump(),
                 R"([{"type":"Speaker Cable","quantity":1,"details":"25.0 ft / 12 AWG"}])");
        QCOMPARE(rows(list), QStringList({"Speaker Cable|1|25.0 ft / 12 AWG"}));
        QCOMPARE(page.actions.size(), 1);
    }

    void removing_needs_a_row_and_a_yes_data() {
        QTest::addColumn<bool>("row_selected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        // The two rows stop at different boxes: without a selection there is a notice to
        // acknowledge, with one there is a question that gets declined.
        QTest::newRow("no row") << false << "OK"
                                << "No Selection";
        QTest::newRow("declined") << true << "Cancel"
                                  << "Remove Controller";
    }

    void removing_needs_a_row_and_a_yes() {
        QFETCH(bool, row_selected);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        PanelFixture page(
            zone_with({{"controllers", Json::parse(R"([{"type":"Audio Input","quantity":1}])")}}));
        page.select(0);
        if (row_selected) {
            // Selecting the item in the list widget is enough for the remove button to find it.
            page.panel->controller_manager()->list()->topLevelItem(0)->setSelected(true);
        }
        DialogScript dialogs;
        dialogs.answer(answer);
        button(page, "controllers_remove")->click();
        QCOMPARE(dialogs.titles(), QStringList({title}));
        if (!row_selected) {
            QCOMPARE(dialogs.seen().first().message,
                     QStringLiteral("Please select a controller to remove."));
        }
        // Whichever box appeared, the entry must survive and nothing may be reported.
        QCOMPARE(page.zone(0).json().at("controllers").size(), size_t(1));
        QVERIFY(page.actions.isEmpty());
    }

    void editing_details_data() {
        QTest::addColumn<QString>("new_details");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain rename")
            << "Truss"
            << R"([{"type":"Mounting Bracket","quantity":2,"details":"Wall"},{"type":"Mounting Bracket","quantity":3,"details":"Truss"}])";
        // Renaming the second entry from "Ceiling" to "Wall" makes it equal to the first, so the
        // two collapse into one entry with 2 + 3 = 5.
        QTest::newRow("merges into the twin")
            << "Wall"
            << R"([{"type":"Mounting Bracket","quantity":5,"details":"Wall"}])";
    }

    void editing_details() {
        QFETCH(QString, new_details);
        QFETCH(QString, expected);
        PanelFixture page(zone_with({{"materials", Json::parse(R"([
            {"type":"Mounting Bracket","quantity":2,"details":"Wall"},
            {"type":"Mounting Bracket","quantity":3,"details":"Ceiling"}])")}}));
        page.select(0);
        DialogScript dialogs;
        dialogs.answer_value(new_details);
        // Position 1 is the "Ceiling" entry; the first one, "Wall", is the possible twin.
        page.panel->material_manager()->edit_details(1);
        QCOMPARE(dialogs.seen().first().title, QStringLiteral("Edit Details"));
        QCOMPARE(dialogs.seen().first().message,
                 QStringLiteral("Enter details for Mounting Bracket:"));
        QCOMPARE(QString::fromStdString(page.zone(0).json().at("materials").dump()), expected);
        // A rename that also merges is still a single action, and it carries the finished array.
        QCOMPARE(page.actions.size(), 1);
        QCOMPARE(page.actions.first().value, page.zone(0).json().at("materials"));
    }

    void nothing_happens_without_a_selected_zone() {
        PanelFixture page(zone_with());
        page.select(std::nullopt);
        // Nothing is queued, since none of the four buttons may open a box; even the notice about
        // a missing selection must not appear.
        DialogScript dialogs;
        for (const char* name :
             {"controllers_add", "controllers_remove", "materials_add", "materials_remove"}) {
            button(page, name)->click();
        }
        QVERIFY(dialogs.seen().isEmpty());
        QVERIFY(page.actions.isEmpty());
    }

    void lists_follow_the_shown_zone() {
        // Entries with missing keys are still listed: the type shows as "Unknown", the quantity as
        // 1 and the details as an empty cell, so {} becomes "Unknown|1|".
        PanelFixture page(zone_with({{"materials", Json::parse(R"([{}, {"type":"Conduit"}])")},
                                     {"controllers", Json::parse(R"([{"quantity":2}])")}}),
                          zone_with());
        page.select(0);
        QCOMPARE(rows(page.panel->material_manager()->list()),
                 QStringList({"Unknown|1|", "Conduit|1|"}));
        QCOMPARE(rows(page.panel->controller_manager()->list()), QStringList({"Unknown|2"}));
        // The second zone has neither array, so rows left over from the first would show up here.
        page.select(1);
        QVERIFY(rows(page.panel->material_manager()->list()).isEmpty());
        // Going back to the first zone fills the lists again, so the next step really has rows to
        // clear.
        page.select(0);
        page.select(std::nullopt);
        QVERIFY(rows(page.panel->controller_manager()->list()).isEmpty());
        // Showing a zone, or none, just refreshes the lists and must not be reported as a change.
        QVERIFY(page.actions.isEmpty());
    }
};

DZ_TEST_MAIN(TestZoneMaterials)
#include "tst_zone_materials.moc"
