/*
 * Tests how ZoneSelectionManager fills a QTreeWidget from zone records and follows the selection
 * in it. A test builds records from JSON, loads them through the manager, then compares headings,
 * rows, colours and the signals heard. Functions ending in _data supply table rows, which the test
 * of the same name reads with QFETCH. Records are shared handles, so several tests check with
 * same_record that the manager hands back the very record that was loaded. Tests about signals
 * attach an Announcements object before acting and empty its list once the setup is done, so that
 * the comparison covers just the step under test.
 */
#include "core/geometry/scale_manager.h"
#include "core/zones/zone_palette.h"
#include "support/test_env.h"
#include "ui/plotter_panels/zone_selection_manager.h"

#include <QTreeWidget>

using namespace divuzez;

namespace {

// A zone record from JSON text.
ZoneRecord zone(const char* json) {
    return ZoneRecord(Json::parse(json));
}

// Zones in rooms given by `rooms`: "-" leaves the key out, "~" stores null.
QList<ZoneRecord> zones_in_rooms(const QStringList& rooms) {
    // Ids and names follow the position, counted from one: the third room gives the integer id 3
    // and the name "Z3". Tests use this link to find a zone by either value.
    QList<ZoneRecord> zones;
    for (const QString& room : rooms) {
        ZoneRecord record(Json::object());
        record.set("id", Json(zones.size() + 1));
        record.set_name(QStringLiteral("Z%1").arg(zones.size() + 1));
        // The stored null and the absent key are kept apart on purpose, since a reader of the
        // record meets a different case in each. The manager has to treat both as having no room.
        if (room == "~") {
            record.set("room_name", Json());
        } else if (room != "-") {
            record.set("room_name", room.toStdString());
        }
        zones << record;
    }
    return zones;
}

// Reads the top level alone, in display order, so zone rows below the headings do not appear in
// the result.
QStringList headings(const QTreeWidget& tree) {
    QStringList texts;
    for (int index = 0; index < tree.topLevelItemCount(); ++index) {
        texts << tree.topLevelItem(index)->text(0);
    }
    return texts;
}

// The recursive flag is needed because zones sit one level below the headings. If a room and a
// zone shared a name, the first match would win, so tests keep the two distinct.
QTreeWidgetItem* find_item(const QTreeWidget& tree, const QString& name) {
    const QList<QTreeWidgetItem*> found =
        tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Records the manager's announcements in order.
struct Announcements {
    explicit Announcements(ZoneSelectionManager& manager) {
        // The context object ties the connection to this struct's lifetime. When the struct is
        // destroyed Qt drops the connections, so the lambdas cannot run on a dead object.
        QObject::connect(&manager, &ZoneSelectionManager::zone_selected, &context,
                         [this](const ZoneRecord& record) {
                             events << QStringLiteral("selected ") + record.id_text();
                         });
        QObject::connect(&manager, &ZoneSelectionManager::zone_selection_cleared, &context,
                         [this] { events << QStringLiteral("cleared"); });
    }
    QObject context;
    QStringList events;
};

} // namespace

class TestZoneSelection : public QObject {
    Q_OBJECT

private slots:
    void rooms_become_sorted_headings_data() {
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("upper case first, unassigned last")
            << QStringList({"-", "b", "A"}) << QStringList({"A", "b", "Unassigned"});
        QTest::newRow("empty and null rooms are unassigned")
            << QStringList({"", "~", "Bar"}) << QStringList({"Bar", "Unassigned"});
        QTest::newRow("all in rooms") << QStringList({"Hall", "Hall"}) << QStringList({"Hall"});
        // U+1D400 is stored as a surrogate pair starting with 0xD835, which is less than 0xFF21.
        // Comparing UTF-16 units would therefore put it first; the expected order needs a
        // comparison by code point.
        QTest::newRow("code points beyond the basic plane sort last")
            << QStringList({"\U0001D400", "\uFF21"}) << QStringList({"\uFF21", "\U0001D400"});
        QTest::newRow("no zones") << QStringList() << QStringList();
    }

    void rooms_become_sorted_headings() {
        QFETCH(QStringList, rooms);
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        Announcements heard(manager);
        const QList<ZoneRecord> zones = zones_in_rooms(rooms);
        manager.load_zones(zones);
        QTEST(headings(tree), "expected");
        QCOMPARE(manager.get_zone_count(), int(zones.size()));
        // A first load is silent: with nothing selected beforehand there is no selection to clear,
        // and loading picks no zone by itself.
        QVERIFY(heard.events.isEmpty());
        QVERIFY(!manager.get_selected_zone());

        // The child counts are summed over the headings to show that no zone is lost or listed
        // twice when rooms are merged, as with the two "Hall" zones under one heading.
        int children = 0;
        for (int index = 0; index < tree.topLevelItemCount(); ++index) {
            QTreeWidgetItem* heading = tree.topLevelItem(index);
            QVERIFY(heading->isExpanded());
            QVERIFY(heading->font(0).bold());
            QCOMPARE(heading->background(1).color(), QColor(240, 240, 240));
            // A heading carries no user data.
            QVERIFY(!heading->data(0, Qt::UserRole).isValid());
            children += heading->childCount();
        }
        QCOMPARE(children, int(zones.size()));
    }

    // Z2 has no room and falls under another heading, so the three Hall rows must read Z1, Z3, Z4:
    // the load order with the gap closed.
    void zones_keep_their_order_within_a_room() {
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        manager.load_zones(zones_in_rooms({"Hall", "-", "Hall", "Hall"}));
        QTreeWidgetItem* hall = tree.topLevelItem(0);
        QCOMPARE(hall->childCount(), 3);
        QCOMPARE(hall->child(0)->text(0), QStringLiteral("Z1"));
        QCOMPARE(hall->child(1)->text(0), QStringLiteral("Z3"));
        QCOMPARE(hall->child(2)->text(0), QStringLiteral("Z4"));
        QCOMPARE(tree.headerItem()->text(1), QStringLiteral("Area (ft\u00B2)"));
    }

    // A stored area is shown as it is, rounded to two decimals, once the scale is calibrated; it
    // is not converted again. The outline case has to be computed: 240 x 96 / 2 = 11520 square
    // pixels, divided by 24 x 24 = 576, gives 20.00. A null area without an outline falls back to
    // the same text as a missing scale.
    void area_column_data() {
        QTest::addColumn<double>("scale"); // < 0: no scale manager
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        const QString measured = QStringLiteral(R"({"id":1,"area":1234.5678})");
        QTest::newRow("no scale manager") << -1.0 << measured << "Scale not set";
        QTest::newRow("default scale")
            << ScaleManager::DEFAULT_SCALE << measured << "Scale not set";
        QTest::newRow("calibrated") << 24.0 << measured << "1234.57";
        QTest::newRow("calibrated, whole area")
            << 24.0 << QStringLiteral(R"({"area":80})") << "80.00";
        QTest::newRow("calibrated, null area")
            << 24.0 << QStringLiteral(R"({"area":null})") << "Scale not set";
        // Half of 240 x 96 px at 24 px/ft, computed from the outline.
        QTest::newRow("calibrated, outline without area")
            << 24.0 << QStringLiteral(R"({"points":[[0,0],[240,0],[240,96]]})") << "20.00";
    }

    void area_column() {
        QFETCH(double, scale);
        QFETCH(QString, record);
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        ScaleManager scale_manager;
        // The row with -1.0 skips this block, so the manager works without a scale manager. The
        // scale is set before the load because the area text is read straight after it.
        if (scale > 0) {
            QVERIFY(scale_manager.set_scale_factor_without_callback(scale));
            manager.set_scale_manager(&scale_manager);
        }
        manager.load_zones({ZoneRecord(Json::parse(record.toStdString()))});
        QTEST(tree.topLevelItem(0)->child(0)->text(1), "expected");
    }

    // A colour index past the end wraps round, so 7 gives the tint of 1, and a negative index
    // still has to give a tint. Without an index the zone's position picks the colour. A missing
    // name is also filled from the position, counted from one: the third zone becomes "Zone 3".
    void names_and_tints_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("tint");
        // Each zone is loaded third, after two others.
        QTest::newRow("named, colour 0") << QStringLiteral(R"({"name":"Bar","color_index":0})")
                                         << "Bar" << QColor(230, 255, 230);
        QTest::newRow("colour 7 wraps to 1") << QStringLiteral(R"({"name":"Bar","color_index":7})")
                                             << "Bar" << QColor(230, 230, 255);
        QTest::newRow("no colour: its position")
            << QStringLiteral(R"({"name":"Bar"})") << "Bar" << QColor(255, 230, 230);
        QTest::newRow("negative colour") << QStringLiteral(R"({"name":"Bar","color_index":-1})")
                                         << "Bar" << QColor(250, 230, 250);
        QTest::newRow("no name") << QStringLiteral(R"({"color_index":4})") << "Zone 3"
                                 << QColor(255, 240, 220);
    }

    void names_and_tints() {
        QFETCH(QString, record);
        QFETCH(QColor, tint);
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        // None of the three records has a room, so they share one heading and the record under
        // test is child 2.
        manager.load_zones({zone(R"({"name":"A"})"), zone(R"({"name":"B"})"),
                            ZoneRecord(Json::parse(record.toStdString()))});
        QTreeWidgetItem* item = tree.topLevelItem(0)->child(2);
        QTEST(item->text(0), "name");
        QCOMPARE(item->background(0).color(), tint);
        QCOMPARE(item->background(1).color(), tint);
    }

    void selecting_a_zone_gives_the_shared_record_a_text_id_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("id"); // empty: a new UUID
        QTest::newRow("integer id") << QStringLiteral(R"({"id":42,"name":"Bar"})") << "42";
        QTest::newRow("text id") << QStringLiteral(R"({"id":"b7","name":"Bar"})") << "b7";
        QTest::newRow("no id") << QStringLiteral(R"({"name":"Bar"})") << "";
        QTest::newRow("empty id") << QStringLiteral(R"({"id":"","name":"Bar"})") << "";
    }

    // Selecting a zone writes a text id back into the record. The test's own handle, bar, is const
    // but shares its data with the loaded copy, so the change shows through it: 42 is stored as
    // "42" afterwards.
    void selecting_a_zone_gives_the_shared_record_a_text_id() {
        QFETCH(QString, record);
        QFETCH(QString, id);
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        Announcements heard(manager);
        const ZoneRecord bar(Json::parse(record.toStdString()));
        manager.load_zones({bar});
        QSignalSpy selected(&manager, &ZoneSelectionManager::zone_selected);
        tree.setCurrentItem(find_item(tree, QStringLiteral("Bar")));
        QCOMPARE(selected.count(), 1);
        QVERIFY(selected.at(0).at(0).value<ZoneRecord>().same_record(bar));

        QVERIFY(bar.json().at("id").is_string());
        const QString stored = bar.id_text();
        // A generated id differs on each run, so the test can check only that it parses as a UUID.
        if (id.isEmpty()) {
            QVERIFY(!QUuid::fromString(stored).isNull());
        } else {
            QCOMPARE(stored, id);
        }
        QCOMPARE(heard.events, QStringList({QStringLiteral("selected ") + stored}));
        QVERIFY(manager.get_selected_zone()->same_record(bar));
        QVERIFY(manager.get_all_zones().first().same_record(bar));
    }

    // The tree's current item moves to the heading, yet the manager stays on Z2 and announces
    // nothing. The two may therefore differ, and code that needs the zone should ask the manager.
    void clicking_a_heading_keeps_the_selected_zone() {
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        Announcements heard(manager);
        manager.load_zones(zones_in_rooms({"Hall", "Hall"}));
        tree.setCurrentItem(find_item(tree, QStringLiteral("Z2")));
        heard.events.clear();

        tree.setCurrentItem(tree.topLevelItem(0));
        QVERIFY(heard.events.isEmpty());
        QCOMPARE(manager.get_selected_zone()->id_text(), QStringLiteral("2"));
    }

    void select_by_id_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::newRow("integer id as text") << "2" << true;
        QTest::newRow("unknown") << "9" << false;
        QTest::newRow("empty") << "" << false;
    }

    // Zone 2 lies under a different heading from zones 1 and 3, so the search has to cross rooms.
    // Names are "Z" plus the id, which lets the last check see whether the tree moved to the right
    // row. A failed search announces nothing.
    void select_by_id() {
        QFETCH(QString, id);
        QFETCH(bool, found);
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        Announcements heard(manager);
        manager.load_zones(zones_in_rooms({"Hall", "-", "Hall"}));
        QCOMPARE(manager.select_zone_by_id(id), found);
        QCOMPARE(heard.events,
                 found ? QStringList({QStringLiteral("selected ") + id}) : QStringList());
        QCOMPARE(tree.currentItem() != nullptr && tree.currentItem()->text(0) == "Z" + id, found);
    }

    void refreshing_selects_the_zone_again() {
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        Announcements heard(manager);
        QList<ZoneRecord> zones = zones_in_rooms({"Hall", "-", "Hall"});
        manager.load_zones(zones);
        QVERIFY(manager.select_zone_by_id(QStringLiteral("3")));
        heard.events.clear();

        // Refreshing rebuilds the rows, so listeners hear the old selection go before the zone
        // with the same id is selected again. The order matters to a listener that empties its
        // view on "cleared".
        manager.refresh_zones(zones);
        QCOMPARE(heard.events, QStringList({"cleared", "selected 3"}));
        QVERIFY(manager.get_selected_zone()->same_record(zones.at(2)));
        QCOMPARE(tree.selectedItems().size(), 1);
        QCOMPARE(tree.selectedItems().first()->text(0), QStringLiteral("Z3"));

        // The zone was deleted on the zones page meanwhile.
        heard.events.clear();
        // Index 2 holds id 3, the selected zone. With that id gone the refresh ends after
        // "cleared".
        zones.removeAt(2);
        manager.refresh_zones(zones);
        QCOMPARE(heard.events, QStringList({"cleared"}));
        QVERIFY(!manager.get_selected_zone());
        QVERIFY(tree.selectedItems().isEmpty());
        QCOMPARE(manager.get_zone_count(), 2);
    }

    void clear_selection_always_announces_once() {
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        Announcements heard(manager);
        manager.load_zones(zones_in_rooms({"-", "-"}));
        // Nothing is selected here, and the signal is still expected. The second half checks that
        // a real selection does not lead to a second signal, for instance one from the tree's own
        // change.
        manager.clear_selection();
        QCOMPARE(heard.events, QStringList({"cleared"}));

        manager.select_zone_by_id(QStringLiteral("1"));
        heard.events.clear();
        manager.clear_selection();
        QCOMPARE(heard.events, QStringList({"cleared"}));
        QVERIFY(!manager.get_selected_zone());
        QVERIFY(tree.selectedItems().isEmpty());
    }

    void a_load_started_by_a_listener_is_refused() {
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        const QList<ZoneRecord> first = zones_in_rooms({"-", "-"});
        const QList<ZoneRecord> second = zones_in_rooms({"Hall"});
        manager.load_zones(first);
        // A selection is needed first: a load with nothing selected announces nothing, so the
        // listener below would not run.
        manager.select_zone_by_id(QStringLiteral("1"));
        QObject context;
        connect(&manager, &ZoneSelectionManager::zone_selection_cleared, &context,
                [&] { manager.load_zones(first); });

        // Clearing the old selection calls the listener while this load is still under way, and
        // the listener asks for the two zones of first. That inner call must have no effect;
        // otherwise the count or the headings would show zones from first.
        manager.load_zones(second);
        QCOMPARE(manager.get_zone_count(), 1);
        QCOMPARE(headings(tree), QStringList({"Hall"}));
    }

    void tree_paints_the_zone_tints() {
        QTreeWidget tree;
        ZoneSelectionManager manager(&tree);
        manager.load_zones({zone(R"({"id":1,"name":"Bar","room_name":"Cafe","color_index":2})")});
        tree.resize(320, 200);
        tree.show();
        // The pixels can be read only after the window system has shown the tree.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTreeWidgetItem* bar = find_item(tree, QStringLiteral("Bar"));
        const QRect row = tree.visualItemRect(bar);
        const QImage image = tree.viewport()->grab().toImage();
        // Four pixels inside the right edge of the name column, which is clear of the short name
        // "Bar", so the sample hits the background and not a letter. Checking a painted pixel
        // covers what the item's brush alone cannot show, such as a style sheet that paints over
        // it.
        const QPoint beside_name(tree.columnWidth(0) - 4, row.center().y());
        QCOMPARE(image.pixelColor(beside_name), zone_palette::row_color(2));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
DZ_TEST_MAIN(TestZoneSelection)
#include "tst_zone_selection.moc"
