/*
 * Tests the project list row, the details panel and the small widgets and text helpers they use.
 * Projects are built as JSON and handed to a widget or helper, and the result is read back through
 * child widgets found by object name or type, through signal spies, or from painted pixels. Object
 * names such as "value_due" and "chips_" plus a key are thus part of what the tests rely on, and
 * renaming one in a widget breaks them. Phone clicks are caught by a URL handler registered on the
 * test object, so no real dialer opens.
 */
#include "support/test_env.h"

#include "ui/projects/clickable_phone_label.h"
#include "ui/projects/project_details_format.h"
#include "ui/projects/project_details_widget.h"
#include "ui/projects/project_item_widget.h"
#include "ui/projects/status_badge.h"
#include "ui/projects/tag_chip.h"
#include "ui/projects/thumbnail_generator.h"
#include "ui/styles/colors.h"

#include <QDesktopServices>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>

using namespace divuzez;

namespace {

// The parse result is dereferenced without a check, so the text has to be valid JSON.
Json parse_json(const char* text) {
    return *json_io::parse(text);
}

// Zero-width spaces are taken out of a copy of the text, so invisible break points put into long
// words do not upset a comparison. A label that does not exist gives "<missing>", which keeps it
// apart from one that is present but empty.
QString label_text(const QWidget& root, const char* object_name) {
    const auto* label = root.findChild<QLabel*>(object_name);
    return label != nullptr ? label->text().remove(QChar(0x200B)) : QStringLiteral("<missing>");
}

// Chips are listed first, then the placeholder label in square brackets. The brackets keep a
// placeholder from passing for a chip with the same words.
QStringList chip_texts(const QWidget& root, const char* key) {
    QStringList texts;
    const auto* holder = root.findChild<QWidget*>(QStringLiteral("chips_") + key);
    if (holder == nullptr) {
        return {"<missing>"};
    }
    for (const TagChip* chip : holder->findChildren<TagChip*>()) {
        texts << chip->text();
    }
    if (const auto* none = holder->findChild<QLabel*>("none_specified")) {
        texts << "[" + none->text() + "]";
    }
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests. The dial slot is public so that it is not run as one,
// yet can still be called by name as a URL handler.
class TestProjectDetails : public QObject {
    Q_OBJECT

public slots:
    // Stands in for the system dialer.
    void dial(const QUrl& url) { dialed_ << url; }

private slots:
    // Qt Test calls this before each test function and each data row, so URLs dialed in one do not
    // count in the next.
    void init() { dialed_.clear(); }
    void row_description_is_cut_data();
    void row_description_is_cut();
    void row_name_dates_and_thumbnail();
    void row_without_preview_data();
    void row_without_preview();
    void row_click_emits_its_id();
    void badge_colour_follows_status_data();
    void badge_colour_follows_status();
    void power_text_data();
    void power_text();
    void due_text_data();
    void due_text();
    void chips_data();
    void chips();
    void details_panel_shows_every_field();
    void details_panel_placeholders();
    void very_long_name_does_not_widen_panel();
    void dial_url_data();
    void dial_url();
    void phone_click_opens_dialer();

private:
    QList<QUrl> dialed_;
};

// The limit of 80 includes the dots: 81 characters are cut to 77 plus "...", which is 80 again.
// Exactly 80 stay whole.
void TestProjectDetails::row_description_is_cut_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    const QString eighty(80, 'd');
    QTest::newRow("80 shown whole") << 80 << eighty;
    QTest::newRow("81 cut") << 81 << QString(77, 'd') + "...";
    QTest::newRow("short") << 3 << "ddd";
}

void TestProjectDetails::row_description_is_cut() {
    QFETCH(int, length);
    QFETCH(QString, shown);
    Json project = {{"id", 1}, {"name", "A"}, {"description", std::string(length, 'd')}};
    const ProjectItemWidget row(project);
    QCOMPARE(label_text(row, "item_description"), shown);
}

// The record lacks a name and a last_modified value on purpose. The name gets a fallback text,
// while the modified label is not created at all. The creation time is cut to its date, and the
// integer id 17 comes back as text.
void TestProjectDetails::row_name_dates_and_thumbnail() {
    Json project = {
        {"id", 17},
        {"created_at", "2024-03-05T10:11:12.000001"},
        {"preview_thumbnail", ThumbnailGenerator().generate_placeholder().toStdString()}};
    ProjectItemWidget row(project);
    QCOMPARE(row.project_id(), QString("17"));
    QCOMPARE(label_text(row, "item_name"), QString("Unnamed Project"));
    QCOMPARE(label_text(row, "item_created"), QString("Created: 2024-03-05"));
    QVERIFY(row.findChild<QLabel*>("item_modified") == nullptr);
    QVERIFY(row.minimumHeight() >= 90);
    // The label keeps its 100 x 75 box while the picture keeps its own proportions. Width is the
    // tighter limit: 200 x 100 / 300 is 66.67, which ends up as 66.
    const auto* thumbnail = row.findChild<QLabel*>("item_thumbnail");
    QCOMPARE(thumbnail->size(), QSize(100, 75));
    const QPixmap pixmap = thumbnail->pixmap();
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(100, 66)); // 300 x 200 fitted into 100 x 75
    QVERIFY(thumbnail->text().isEmpty());
}

// A missing key, an empty string, a string that gives no image and a value of the wrong type must
// all end at the same text, without a failure in the constructor.
void TestProjectDetails::row_without_preview_data() {
    QTest::addColumn<QString>("document");
    QTest::newRow("missing") << "{\"id\": 1}";
    QTest::newRow("empty") << "{\"id\": 1, \"preview_thumbnail\": \"\"}";
    QTest::newRow("garbage") << "{\"id\": 1, \"preview_thumbnail\": \"bm90IGFuIGltYWdl\"}";
    QTest::newRow("not text") << "{\"id\": 1, \"preview_thumbnail\": [1, 2]}";
}

void TestProjectDetails::row_without_preview() {
    QFETCH(QString, document);
    const ProjectItemWidget row(*json_io::parse(document.toStdString()));
    QCOMPARE(label_text(row, "item_thumbnail"), QString("No Preview"));
}

void TestProjectDetails::row_click_emits_its_id() {
    ProjectItemWidget row(parse_json("{\"id\": \"abc\", \"name\": \"X\"}"));
    row.resize(300, 90);
    QSignalSpy clicked(&row, &ProjectItemWidget::clicked);
    // The row is sized first because it is not in a layout; the point has to lie inside its 300 x
    // 90 area.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 40));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), QString("abc"));
}

// Matching ignores case, as "design" and "APPROVED" show. A status that is not known, such as "on
// hold", takes the secondary colour, the same one as planning.
void TestProjectDetails::badge_colour_follows_status_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("colour");
    QTest::newRow("planning") << "Planning" << Colors::SECONDARY;
    QTest::newRow("design") << "design" << Colors::PRIMARY;
    QTest::newRow("approved") << "APPROVED" << Colors::SUCCESS;
    QTest::newRow("in progress") << "In Progress" << Colors::WARNING;
    QTest::newRow("completed") << "Completed" << Colors::SUCCESS;
    QTest::newRow("other") << "on hold" << Colors::SECONDARY;
}

void TestProjectDetails::badge_colour_follows_status() {
    QFETCH(QString, status);
    QFETCH(QString, colour);
    StatusBadge badge;
    badge.set_status(status);
    // A widget without a parent starts out hidden, so this holds only if set_status has shown the
    // badge.
    QVERIFY(!badge.isHidden());
    QCOMPARE(badge.text(), status);
    badge.resize(badge.sizeHint());
    const QImage image = badge.grab().toImage();
    // Near the left edge at mid height the sample should meet the badge's fill and not its text.
    // The rounded corners, if drawn, are avoided as well.
    QCOMPARE(QColor(image.pixel(8, image.height() / 2)), QColor(colour));
    QVERIFY(badge.width() >= 80);

    // An empty status hides the badge, so no blank coloured shape is left behind.
    badge.set_status(QString());
    QVERIFY(badge.isHidden());
}

// The base text is followed by "only" when no option is set, or by "+" and the options. Their
// order is fixed: with just the first and last set, they appear side by side without a gap for
// those between.
void TestProjectDetails::power_text_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << "{\"ups_required\": false}"
                          << "120V AC only";
    QTest::newRow("first and last")
        << "{\"ups_required\": true, \"dedicated_circuit_required\": true}"
        << "120V AC + UPS/Battery Backup, Dedicated Circuit";
    QTest::newRow("all") << "{\"ups_required\": true, \"voltage_240_available\": true, "
                            "\"power_conditioning_needed\": true, "
                            "\"dedicated_circuit_required\": true}"
                         << "120V AC + UPS/Battery Backup, 240V Available, Power Conditioning, "
                            "Dedicated Circuit";
}

void TestProjectDetails::power_text() {
    QFETCH(QString, document);
    QFETCH(QString, text);
    QCOMPARE(project_details::power_text(*json_io::parse(document.toStdString())), text);
}

// The date is taken as written. 23:30 UTC on June 1 stays June 1, although it is already June 2 in
// zones further east. Text that is no valid date, including month 13, is shown unchanged after
// "Due: ", and an empty value gives no text at all.
void TestProjectDetails::due_text_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << "2025-06-01"
                          << "Due: Jun 01, 2025";
    QTest::newRow("utc date-time") << "2025-06-01T23:30:00Z"
                                   << "Due: Jun 01, 2025";
    QTest::newRow("microseconds") << "2025-12-24T08:00:00.123456"
                                  << "Due: Dec 24, 2025";
    QTest::newRow("not a date") << "next spring"
                                << "Due: next spring";
    QTest::newRow("impossible") << "2025-13-40"
                                << "Due: 2025-13-40";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProjectDetails::due_text() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const Json project = {{"target_completion_date", stored.toStdString()}};
    QCOMPARE(project_details::due_text(project), shown);
    QCOMPARE(project_details::due_text(Json::object()), QString());
}

// A plain string counts as a list of one, so stored data may use either form. Null and an empty
// list both lead to the placeholder.
void TestProjectDetails::chips_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty list") << "[]" << QStringList{"[None specified]"};
    QTest::newRow("single string") << "\"TBD\"" << QStringList{"TBD"};
    QTest::newRow("list") << "[\"CD Player\", \"AV Presentation\"]"
                          << QStringList{"CD Player", "AV Presentation"};
    QTest::newRow("null") << "null" << QStringList{"[None specified]"};
}

void TestProjectDetails::chips() {
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    Json project = Json::object();
    project["primary_audio_sources"] = *json_io::parse(value.toStdString());
    ProjectDetailsWidget details;
    details.show_project(project);
    QCOMPARE(chip_texts(details, "primary_audio_sources"), shown);
    // This key is absent from the project, which must look the same as an empty list.
    QCOMPARE(chip_texts(details, "control_system_type"), QStringList{"[None specified]"});
}

// Goes through one whole cycle: the panel starts with no project, shows one, and returns to the
// placeholder. Values are chosen to differ between fields, so a value landing in the wrong label
// would be noticed.
void TestProjectDetails::details_panel_shows_every_field() {
    const Json project = parse_json(
        "{\"id\": 1, \"name\": \"Grand Hall\", \"description\": \"Main venue\","
        " \"project_status\": \"In Progress\", \"target_completion_date\": \"2025-06-01\","
        " \"project_type\": \"Foreground Music\", \"facility_type\": \"Retail\","
        " \"budget_range\": \"TBD\", \"installation_type\": \"Retrofit\","
        " \"client_name\": \"ACME\", \"project_contact\": \"Ann\","
        " \"contact_phone\": \"(555) 123-4567\", \"project_location\": \"1 Main St, Town\","
        " \"network_infrastructure\": \"Wireless Only\", \"environmental_factors\": [\"Indoor "
        "Only\"],"
        " \"ups_required\": true, \"project_notes\": \"Bring ladder\","
        " \"created_at\": \"2024-01-02T03:04:05.000006\", \"last_modified\": \"2024-02-03\"}");
    ProjectDetailsWidget details;
    QVERIFY(!details.is_showing_project());
    details.show_project(project);
    QVERIFY(details.is_showing_project());
    QCOMPARE(label_text(details, "value_name"), QString("Grand Hall"));
    QCOMPARE(details.findChild<StatusBadge*>()->text(), QString("In Progress"));
    QCOMPARE(label_text(details, "value_due"), QString("Due: Jun 01, 2025"));
    QCOMPARE(label_text(details, "value_description"), QString("Main venue"));
    QCOMPARE(label_text(details, "value_project_type"), QString("Foreground Music"));
    QCOMPARE(label_text(details, "value_installation_type"), QString("Retrofit"));
    QCOMPARE(label_text(details, "value_client_name"), QString("ACME"));
    QCOMPARE(details.findChild<ClickablePhoneLabel*>()->text(), QString("(555) 123-4567"));
    QCOMPARE(label_text(details, "value_project_location"), QString("1 Main St, Town"));
    QCOMPARE(label_text(details, "value_network_infrastructure"), QString("Wireless Only"));
    QCOMPARE(chip_texts(details, "environmental_factors"), QStringList{"Indoor Only"});
    QCOMPARE(label_text(details, "value_power"), QString("120V AC + UPS/Battery Backup"));
    QCOMPARE(label_text(details, "value_project_notes"), QString("Bring ladder"));
    QCOMPARE(label_text(details, "value_created_at"), QString("2024-01-02"));
    QCOMPARE(label_text(details, "value_last_modified"), QString("2024-02-03"));
    const auto* name = details.findChild<QLabel*>("value_name");
    QVERIFY(name->textInteractionFlags() & Qt::TextSelectableByMouse);

    details.show_placeholder();
    QVERIFY(!details.is_showing_project());
    QCOMPARE(label_text(details, "details_placeholder"),
             QString("Select a project to view details"));
}

// With nothing but an id, some fields show a fallback text and others stay empty. The name stays
// empty here, unlike in the list row, which shows "Unnamed Project".
void TestProjectDetails::details_panel_placeholders() {
    ProjectDetailsWidget details;
    details.show_project(parse_json("{\"id\": 1}"));
    QCOMPARE(label_text(details, "value_name"), QString());
    QVERIFY(details.findChild<StatusBadge*>()->isHidden());
    QCOMPARE(label_text(details, "value_due"), QString());
    QCOMPARE(label_text(details, "value_description"), QString("No description provided"));
    QCOMPARE(label_text(details, "value_client_name"), QString());
    QCOMPARE(label_text(details, "value_power"), QString("120V AC only"));
    QCOMPARE(label_text(details, "value_project_notes"), QString("No notes entered"));
    QCOMPARE(label_text(details, "value_created_at"), QString("Unknown"));
    QCOMPARE(label_text(details, "value_last_modified"), QString("Unknown"));
}

// The name and the description are single unbroken words, which ordinary word wrap cannot split.
// The panel has to break them itself, or the content would grow wider than the 420 pixel window.
void TestProjectDetails::very_long_name_does_not_widen_panel() {
    ProjectDetailsWidget details;
    details.resize(420, 600);
    details.show();
    Json project = {{"id", 1},
                    {"name", std::string(400, 'N')},
                    {"description", std::string(3000, 'x')},
                    {"primary_audio_sources",
                     {"Streaming Device", "Microphone/Paging", "Bluetooth Input", "CD Player",
                      "AV Presentation", "FM/AM Radio Tuner", "Satellite Radio", "Auxiliary Input",
                      "Network Audio Stream"}}};
    details.show_project(project);
    auto* scroll = details.findChild<QScrollArea*>("details_scroll");
    // Layout changes are processed in the event loop after show_project returns, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    // Long words must still read back in full: breaking is allowed, shortening is not.
    QCOMPARE(label_text(details, "value_name"), QString(400, 'N'));
    // The many chips have to wrap on to further lines instead of running past the right edge.
    for (const TagChip* chip : details.findChildren<TagChip*>()) {
        QVERIFY(chip->geometry().right() <= scroll->viewport()->width());
    }
}

// Only digits survive, plus a "+" that comes first once leading spaces are passed over; a later
// "+" is dropped, so "555+123" gives 555123. Since the scheme is set to "tel", text that looks
// like another address is reduced to its digits: "javascript:alert(1)" becomes "tel:1". Without a
// digit the result is an invalid URL.
void TestProjectDetails::dial_url_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("url");
    QTest::newRow("formatted") << "(555) 123-4567"
                               << "tel:5551234567";
    QTest::newRow("international") << " +44 20 7946 0958"
                                   << "tel:+442079460958";
    QTest::newRow("another scheme") << "javascript:alert(1)"
                                    << "tel:1";
    QTest::newRow("file address") << "file:///etc/passwd"
                                  << "";
    QTest::newRow("plus in the middle") << "555+123"
                                        << "tel:555123";
    QTest::newRow("no digits") << "call Ann"
                               << "";
}

void TestProjectDetails::dial_url() {
    QFETCH(QString, phone);
    QFETCH(QString, url);
    const QUrl dial = ClickablePhoneLabel::dial_url(phone);
    // An invalid URL is mapped to an empty string so that the table can express "nothing to dial".
    QCOMPARE(dial.isValid() ? dial.toString() : QString(), url);
    if (dial.isValid()) {
        QCOMPARE(dial.scheme(), QString("tel"));
    }
}

void TestProjectDetails::phone_click_opens_dialer() {
    // From here on Qt passes "tel" URLs opened through QDesktopServices to the dial slot, which it
    // finds by name. Renaming that slot would not be caught by the compiler.
    QDesktopServices::setUrlHandler("tel", this, "dial");
    ClickablePhoneLabel phone;
    phone.setText("1 (555) 123-4567");
    phone.resize(200, 20);
    QSignalSpy clicked(&phone, &ClickablePhoneLabel::clicked);
    QTest::mouseClick(&phone, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    // The click must both emit the signal and open the number, with the punctuation removed.
    QCOMPARE(dialed_, QList<QUrl>{QUrl("tel:15551234567")});
    QCOMPARE(phone.cursor().shape(), Qt::PointingHandCursor);

    // Neither a right click nor a left click on blank text may count, so both totals stay at the 1
    // reached above.
    QTest::mouseClick(&phone, Qt::RightButton, {}, QPoint(5, 5));
    phone.setText("   ");
    QTest::mouseClick(&phone, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(dialed_.size(), 1);
    // The handler is registered for the whole process and points at this object, so it is removed
    // once the test is done.
    QDesktopServices::unsetUrlHandler("tel");
}

// The class with Q_OBJECT lives in this source file, so the generated moc code is included below
// it.
DZ_TEST_MAIN(TestProjectDetails)
#include "tst_project_details.moc"
