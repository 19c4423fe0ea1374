/*
 * Builds report inputs in memory and reads finished files back for comparison. sample_report()
 * fills the project, zone and layout parts of a ReportData by hand and takes its speaker records
 * from speaker(). It returns a new value on each call, so a test can change its copy without
 * touching another test.
 */
#pragma once

// Small report inputs shared by the report tests.

#include "core/reports/report_data.h"
#include "core/support/json_io.h"

#include <QFile>
#include <QString>

namespace divuzez::test {

inline Json speaker(const char* id, double x, double y, const char* type = "In-Ceiling",
                    Json power = 15) {
    // The inner {x, y} becomes a JSON array, since a brace list turns into an object only when
    // each item is a pair that starts with a string.
    return Json{{"id", id},       {"position", {x, y}}, {"type", type},
                {"power", power}, {"sensitivity", 89},  {"dispersion_angle", 90}};
}

// A project with two zones: "Lobby" (id 1) with two ceiling speakers 120 px
// apart and a pendant, and "Patio" (id "b") outdoors with equipment only.
inline ReportData sample_report() {
    ReportData data;
    data.project_data = Json::object();
    data.project_data["id"] = 1700000000;
    data.project_data["name"] = "Bar & Grill <East>";
    data.project_data["description"] = "Main room";
    data.project_data["project_status"] = "In Progress";
    data.project_data["client_name"] = "Ana \"Q\" Diaz";
    data.project_data["primary_audio_sources"] = Json::array({"Streaming", "Mic"});
    data.project_data["ups_required"] = true;
    data.project_data["created_at"] = "2026-01-07T10:15:00.000000";

    Json lobby_zone = Json::object();
    lobby_zone["id"] = 1;
    lobby_zone["name"] = "Lobby";
    lobby_zone["ceiling_height"] = 9.0;
    lobby_zone["target_spl"] = 85.0;
    lobby_zone["area"] = 1234.5;
    lobby_zone["controllers"] = Json::array({Json{{"type", "Keypad"}, {"quantity", 2}}});
    lobby_zone["materials"] =
        Json::array({Json{{"type", "Cable"}, {"details", "Cat6, plenum"}, {"quantity", 3}}});
    Json patio_zone = Json::object();
    patio_zone["id"] = "b";
    patio_zone["name"] = "Patio";
    patio_zone["environment_type"] = "outdoor";
    patio_zone["target_spl"] = 80;
    patio_zone["controllers"] = Json::array({Json{{"type", "Keypad"}, {"quantity", 1}}});
    data.zones_data = Json::object();
    // At 12 px per foot the two ceiling speakers are 120 / 12 = 10 ft apart.
    data.zones_data["scale_factor"] = 12.0;
    data.zones_data["zones"] = Json::array({lobby_zone, patio_zone});

    Json lobby = Json::object();
    lobby["s-aaaaaaaa-11111111"] = speaker("s-aaaaaaaa-11111111", 0, 0);
    lobby["s-bbbbbbbb-22222222"] = speaker("s-bbbbbbbb-22222222", 120, 0);
    Json pendant = speaker("s-cccccccc-33333333", 0, 240, "Pendant", 30);
    pendant["mounting_height"] = 12;
    lobby["s-cccccccc-33333333"] = pendant;
    // The layout key is the text "1" while the zone's id is the number 1, so joining the two means
    // comparing ids as text.
    data.speaker_layout = Json{{"1", lobby}};
    return data;
}

// Gives empty text when the file cannot be opened. Line ends are kept as written.
inline QString read_text(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace divuzez::test
