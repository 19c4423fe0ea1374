/*
 * Serves a command that either describes the shipped sample project as JSON or copies it into the
 * library. Arguments go through run_command with SYNTAX and the run callback, and run loads the
 * sample in both modes before it looks at --write. Without that option, summary builds the JSON
 * from the loaded document and nothing is added; with it, add_to_library makes the copy and its id
 * is printed. Failures that run detects leave it as a CommandError carrying an exit code, so
 * normal output is written only after the work has succeeded.
 */
#include "cli/commands.h"

#include "core/persistence/sample_project.h"
#include "core/persistence/storage.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <cstdio>
#include <memory>

namespace divuzez::cli {

namespace {

const CommandSyntax SYNTAX{
    "Usage: divuzez-cli sample [--write]\n",
    "The sample project shipped with the program, \"The Copper Table\": a restaurant\n"
    "plan at a calibrated scale with its dining room, bar and lobby laid out with\n"
    "speakers. Prints what would be added as {\"name\", \"floor_plan\", \"zones\": [{\"id\",\n"
    "\"name\", \"speakers\", \"obstructions\"}, ...]}; the zone ids are those of the copy.\n",
    {},
    {{{"write"},
      {},
      "add a copy of the sample to the library (~/.Zariduvi/projects)\n"
      "under a new id, with its floor plan, and print only that id,\n"
      "ready for the other commands: id=$(divuzez-cli sample --write)"}},
    "Exit codes: 0 done, 1 the library could not be written, 2 bad arguments or a\n"
    "missing or unreadable sample.\n",
    15};

// Counts the members stored under one zone id in a layout object keyed by zone id. A layout that
// is not an object, a zone without an entry and an entry that is not an object all count as 0. For
// {"a": {"x": 1, "y": 2}}, zone "a" gives 2 and zone "b" gives 0.
std::size_t entries_of(const Json& layout, const QString& zone_id) {
    // Json::value throws on anything but an object, so the type is tested before the lookup.
    const Json entry =
        layout.is_object() ? layout.value(zone_id.toStdString(), Json::object()) : Json::object();
    return entry.is_object() ? entry.size() : 0;
}

Json summary(const ProjectDocument& sample) {
    const Json speakers = sample.value("speaker_layout");
    const Json obstructions = sample.value("obstruction_layout");
    Json zones = Json::array();
    const ZonesData* section = sample.zones_data();
    // A document without zone data yields an empty "zones" array instead of a null dereference.
    for (const ZoneRecord& zone : section ? section->zones() : QList<ZoneRecord>()) {
        Json entry = Json::object();
        entry["id"] = zone.id();
        entry["name"] = zone.name_or(QString()).toStdString();
        entry["speakers"] = entries_of(speakers, zone.id_text());
        entry["obstructions"] = entries_of(obstructions, zone.id_text());
        zones.push_back(std::move(entry));
    }
    Json result = Json::object();
    result["name"] = sample.name().toStdString();
    result["floor_plan"] = sample_project::shipped_plan(sample).toStdString();
    result["zones"] = std::move(zones);
    return result;
}

int run(const CommandOptions& options) {
    // The library's log would mix with the command's one-line messages.
    set_root_level(spdlog::level::off);
    std::unique_ptr<Storage> storage;
    try {
        storage = std::make_unique<Storage>();
    } catch (const std::exception& e) {
        throw CommandError{EXIT_USAGE, QString::fromUtf8(e.what())};
    }
    QString error;
    const std::optional<ProjectDocument> sample =
        storage->load_project_file(sample_project::shipped_file(), &error);
    // Checked before the --write branch, so an unreadable sample gives the same message and exit
    // code in both modes.
    if (!sample)
        throw CommandError{EXIT_USAGE, "the sample project is missing or damaged: " + error};
    if (!options.is_set("write")) {
        std::fputs((json_io::dump(summary(*sample)) + "\n").c_str(), stdout);
        return EXIT_OK;
    }
    const std::optional<ProjectDocument> added = sample_project::add_to_library(*storage, &error);
    if (!added)
        throw CommandError{EXIT_FAILED, error};
    std::fputs((added->id_text() + "\n").toLocal8Bit().constData(), stdout);
    return EXIT_OK;
}

} // namespace

int run_sample(const QStringList& args) {
    return run_command("sample", SYNTAX, args, run);
}

} // namespace divuzez::cli
