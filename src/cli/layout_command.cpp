/*
 * Plans speaker positions for one zone, prints them as JSON and, with --write, puts them into the
 * project and saves it. run() settles the zone, the right to write and the speaker profile before
 * it plans, so mistakes there are reported before any output. The plan is made through a chain of
 * scale, grid and layout managers that refer to each other by pointer. The project's layout is
 * replaced only after printing, in memory first, and the save comes last.
 */
#include "cli/commands.h"
#include "cli/project_source.h"

#include "core/acoustics/speaker_profile_manager.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/storage.h"
#include "core/plotter/acoustic_grid_manager.h"
#include "core/plotter/auto_layout_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/plotter/speaker_layout.h"
#include "core/support/formatting.h"
#include "core/support/json_io.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace divuzez::cli {

namespace {

const CommandSyntax SYNTAX{
    "Usage: divuzez-cli layout PROJECT --zone ID (--profile KEY | --profile-file FILE.json)\n"
    "                          [--pattern rect|hex] [--overlap PERCENT]\n"
    "                          [--method bbox|centroid] [--write [--new-id] [--force]]\n",
    "Lays out the speakers of one zone automatically, as the plotter's Auto Layout does,\n"
    "at the project's scale, and prints {\"count\": N, \"spacing_ft\": S, \"positions\":\n"
    "[[x, y], ...]} with the positions in floor-plan pixels (printed to a millionth).\n",
    {PROJECT_ARGUMENT},
    {{{"zone"}, "ID", "the zone's id"},
     {{"profile"}, "KEY", "a profile of your library, by its key {manufacturer}_{name}"},
     {{"profile-file"}, "FILE", "a speaker profile file instead"},
     {{"pattern"}, "rect|hex", "square (default) or hexagonal grid"},
     {{"overlap"},
      "PERCENT",
      "coverage overlap from -100 to 100 (default 15, \"Standard\";\n"
      "-25 Wide, 0 Minimal, 25 Dense, 50 Max)"},
     {{"method"},
      "bbox|centroid",
      "centre the grid in the zone's box (default) or grow it\n"
      "from the mean of the zone's corners"},
     {{"write"},
      {},
      "replace the zone's speakers with the layout and save the\n"
      "project into the library under its id (the previous file\n"
      "is backed up); a project given by path enters the library,\n"
      "unless its id belongs to another project there"},
     {{"new-id"}, {}, "with --write: save the project under a new id instead"},
     {{"force"},
      {},
      "with --write, write even while the project is open in a\n"
      "window (that window is told before it saves)"}},
    "Exit codes: 0 done, 1 nothing fits in the zone with --write or the save failed,\n"
    "2 bad arguments, unknown project, zone or profile, an unreadable file, a zone\n"
    "too large for the layout, or with --write a project whose id or fields the\n"
    "application would not accept, whose id belongs to another project of the\n"
    "library, or (without --force) that is open in a window.\n"};

// Once read_options has returned, exactly one of `profile_key` and `profile_file` is filled;
// load_profile relies on that to choose its source.
struct LayoutOptions {
    QString project;
    QString zone_id;
    QString profile_key;
    QString profile_file;
    QString pattern;
    double overlap_pct = AutoLayoutManager::STANDARD_OVERLAP_PCT;
    QString method;
    bool write = false;
    bool new_id = false;
    bool force = false;
};

LayoutOptions read_options(const CommandOptions& options) {
    LayoutOptions layout;
    layout.project = options.argument(0);
    layout.zone_id = options.required_value("zone");
    layout.profile_key = options.value("profile");
    layout.profile_file = options.value("profile-file");
    // The two sides are equal when both are missing and when both are given, so one test refuses
    // both cases. An empty value counts as not given.
    if (layout.profile_key.isEmpty() == layout.profile_file.isEmpty())
        throw CommandError{EXIT_USAGE, "give either --profile KEY or --profile-file FILE"};
    // one_of returns the first value of its list when the option is missing, so the order here
    // decides the defaults: the rectangular grid, and the box method below.
    layout.pattern =
        options.one_of("pattern", {AutoLayoutManager::GRID_RECT, AutoLayoutManager::GRID_HEX});
    layout.method = options.one_of(
        "method", {AutoLayoutManager::LAYOUT_BBOX, AutoLayoutManager::LAYOUT_CENTROID});
    // The standard overlap already in the field is the fallback. The ends -100 and 100 are
    // accepted.
    layout.overlap_pct =
        options.number("overlap", layout.overlap_pct, NumberRange::between(-100.0, 100.0));
    // These two options only change how a save is done, so giving them without --write is refused
    // instead of being ignored.
    options.needs("new-id", "write");
    options.needs("force", "write");
    layout.write = options.is_set("write");
    layout.new_id = options.is_set("new-id");
    layout.force = options.is_set("force");
    return layout;
}

// Reads the profile from a file when one is named, else looks its key up in the library folder.
// Either way a missing profile is a usage error. The result is returned by value because the
// library object lives only inside this function.
SpeakerProfile load_profile(const Storage& storage, const LayoutOptions& options) {
    if (!options.profile_file.isEmpty()) {
        std::string reason;
        const std::optional<Json> data = json_io::read_file(options.profile_file, &reason);
        if (!data) {
            throw CommandError{EXIT_USAGE,
                               QString("cannot read profile file %1: %2")
                                   .arg(options.profile_file, QString::fromStdString(reason))};
        }
        QString error;
        // JSON that is not an object never reaches from_json, so `error` stays empty and the
        // message below ends without a reason.
        std::optional<SpeakerProfile> profile =
            data->is_object() ? SpeakerProfile::from_json(*data, &error) : std::nullopt;
        if (!profile) {
            throw CommandError{EXIT_USAGE,
                               QString("profile file %1 is not a speaker profile%2")
                                   .arg(options.profile_file, error.isEmpty() ? "" : ": " + error)};
        }
        return *profile;
    }
    const SpeakerProfileManager library(storage.get_speaker_profiles_dir());
    std::optional<SpeakerProfile> profile = library.get_profile(options.profile_key);
    if (!profile) {
        throw CommandError{EXIT_USAGE,
                           QString("unknown profile '%1' in %2")
                               .arg(options.profile_key, storage.get_speaker_profiles_dir())};
    }
    return *profile;
}

// Printed values are rounded to a millionth so that floating-point noise
// (58.20000000000002) does not hide the figures; --write stores them unrounded.
double printed(double value) {
    return std::round(value * 1e6) / 1e6;
}

Json result_json(const LayoutPlan& plan) {
    Json positions = Json::array();
    for (const QPointF& point : plan.positions)
        positions.push_back(Json::array({printed(point.x()), printed(point.y())}));
    Json result = Json::object();
    result["count"] = plan.positions.size();
    result["spacing_ft"] = printed(plan.spacing_ft);
    result["positions"] = std::move(positions);
    return result;
}

// Replaces the zone's speakers with new ones stamped from the profile, as the
// speaker view's automatic layout does, and returns the document's new layout.
Json replaced_layout(const ProjectDocument& document, const ZoneRecord& zone,
                     const SpeakerProfile& profile, const std::vector<QPointF>& positions) {
    SpeakerDataManager speakers;
    // The whole layout is loaded, not just this zone's part, because the returned layout takes the
    // place of the document's entire "speaker_layout"; starting from nothing would drop the other
    // zones' speakers.
    speakers.load_speaker_layout(document.value("speaker_layout"));
    // Zone, height and profile are set before the loop because add_speaker is given only a
    // position and a zone id; the rest has to be in place by then.
    speakers.set_current_zone(zone.id_text());
    // 9.0 is used when the zone has no pendant height of its own.
    speakers.set_zone_pendant_height(zone.pendant_height_or(9.0));
    // Passed by address; the profile belongs to the caller and outlives this local manager.
    speakers.set_speaker_profile(&profile);
    speakers.clear_speakers();
    for (const QPointF& point : positions)
        speakers.add_speaker(point.x(), point.y(), zone.id_text());
    return speaker_layout::for_document(speakers.get_layout_data());
}

int run(const CommandOptions& arguments) {
    const LayoutOptions options = read_options(arguments);
    ProjectSource source = open_project(options.project);
    Storage& storage = *source.storage;
    ProjectDocument& document = source.document;
    const ZonesData* zones = document.zones_data();
    const std::optional<ZoneRecord> zone = zones ? zones->find_zone(options.zone_id) : std::nullopt;
    if (!zone)
        throw CommandError{EXIT_USAGE, QString("unknown zone '%1'").arg(options.zone_id)};
    if (options.write) {
        // The new id goes into the document before the check, so that the check meets the project
        // under the id it will be saved with.
        if (options.new_id)
            document.set("id", storage.new_project_id());
        check_library_write(source, {options.new_id, options.force, true});
    }
    // Loaded after the zone and write checks, so a mistake there is reported before one in the
    // profile.
    const SpeakerProfile profile = load_profile(storage, options);

    // Each object takes the address of the one before it, so this order of declaration also keeps
    // each alive for as long as the next one exists.
    ScaleManager scale;
    scale.set_scale_factor_without_callback(source.scale_factor);
    const AcousticGridManager grid(&scale);
    const AutoLayoutManager layout(&grid);
    QString reason;
    const std::optional<LayoutPlan> plan = layout.plan_layout(
        *zone, profile, options.pattern, options.overlap_pct, options.method, &reason);
    // A missing plan is a refusal with a reason and exit code 2. A plan without positions is a
    // valid result instead: it prints a count of 0 and fails only when it is to be written.
    if (!plan)
        throw CommandError{
            EXIT_USAGE, QString("zone '%1' cannot be laid out: %2").arg(options.zone_id, reason)};
    // Printed before the save, so the positions are on stdout even when saving fails.
    std::fputs((json_io::dump(result_json(*plan)) + "\n").c_str(), stdout);

    if (options.write) {
        // Stops here so that an empty plan does not wipe the speakers the zone already has.
        if (plan->positions.empty()) {
            throw CommandError{EXIT_FAILED,
                               "no speaker position falls inside the zone; project not changed"};
        }
        // Changes only the document in memory; if the save below fails, the command ends with exit
        // code 1.
        document.set("speaker_layout", replaced_layout(document, *zone, profile, plan->positions));
        QString reason;
        if (!storage.save_project(document, &reason))
            throw CommandError{EXIT_FAILED, "not saved: " + reason};
        // The new id was made during this run, so the user learns it here. It goes to stderr to
        // keep stdout pure JSON.
        if (options.new_id)
            std::fprintf(stderr, "divuzez-cli layout: saved into the library as project %s\n",
                         document.id_text().toLocal8Bit().constData());
    }
    return EXIT_OK;
}

} // namespace

int run_layout(const QStringList& args) {
    return run_command("layout", SYNTAX, args, run);
}

} // namespace divuzez::cli
