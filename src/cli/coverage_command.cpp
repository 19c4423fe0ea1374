/*
 * Predicts the sound level over one zone and prints how loud and even it is as JSON. run() finds
 * the zone and its speakers in the project document, builds a scene from them, computes one map of
 * levels and derives the figures from it. The same map and figures feed the optional picture, so
 * picture and JSON agree. The project is only read; the picture file is the one thing written,
 * after the JSON has been printed.
 */
#include "cli/commands.h"
#include "cli/project_source.h"

#include "core/geometry/scale_manager.h"
#include "core/rendering/spl_figures.h"
#include "core/rendering/spl_figures_map.h"
#include "core/rendering/spl_image.h"
#include "core/rendering/spl_map.h"
#include "core/support/atomic_file.h"
#include "core/support/json_io.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace divuzez::cli {

namespace {

const CommandSyntax SYNTAX{
    "Usage: divuzez-cli coverage PROJECT --zone ID [--resolution FT] [--png FILE]\n",
    "Predicts the sound level across one zone from its speakers' sensitivity, tap power,\n"
    "dispersion and height, at the listeners' ear height, and prints how loud and how\n"
    "even it is as one JSON object: {\"zone\", \"samples\", \"resolution_ft\", \"min_db\",\n"
    "\"max_db\", \"mean_db\", \"median_db\", \"within_1db_pct\", \"within_2db_pct\",\n"
    "\"within_3db_pct\", \"at_target_pct\"} (levels in dB SPL, shares of the samples in\n"
    "percent: within 1, 2 and 3 dB of the median, and at or above the zone's target\n"
    "level less 3 dB), rounded to 2 decimals. Levels are exact where samples x speakers\n"
    "is at most 100 million, else within 0.05 dB.\n",
    {PROJECT_ARGUMENT},
    {{{"zone"}, "ID", "the zone's id"},
     {{"resolution"}, "FT", "grid spacing in feet (default 1)"},
     {{"png"},
      "FILE",
      "also write the map over the zone's outline, with a dB legend\n"
      "(not a folder, the project or a file of the library)"}},
    "Exit codes: 0 done, 1 the picture could not be written, 2 bad arguments, unknown\n"
    "project or zone, an unreadable file, an uncalibrated scale, a zone without an\n"
    "outline or without speakers, or a --png FILE that is refused.\n"};

void warn(const QString& message) {
    std::fprintf(stderr, "divuzez-cli coverage: warning: %s\n", message.toLocal8Bit().constData());
}

struct CoverageOptions {
    QString project;
    QString zone_id;
    double resolution_ft = 1.0;
    QString png;
};

CoverageOptions read_options(const CommandOptions& options) {
    CoverageOptions coverage;
    coverage.project = options.argument(0);
    coverage.zone_id = options.required_value("zone");
    // The field's initial 1.0 doubles as the fallback, so the default is set in one place in the
    // code. Zero and negative spacings are refused.
    coverage.resolution_ft =
        options.number("resolution", coverage.resolution_ft, NumberRange::positive_number("feet"));
    // Tells an empty file name from an option that was not given. run() takes an empty `png` to
    // mean that no picture is wanted, so without this check --png= would be ignored silently.
    if (options.is_set("png")) {
        coverage.png = options.value("png");
        if (coverage.png.isEmpty())
            throw CommandError{EXIT_USAGE, "--png needs a file name"};
    }
    return coverage;
}

// 87.256 becomes 8725.6, then 8726, then 87.26.
double rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The zone id is taken as Json and not as text, so it is printed in whatever JSON type the caller
// hands over.
Json result_json(const Json& zone_id, const SplScene& scene, const SplFigures& f) {
    Json result = Json::object();
    result["zone"] = zone_id;
    result["samples"] = f.samples;
    // Taken from the scene, so the printed spacing is the one the scene holds.
    result["resolution_ft"] = rounded(scene.resolution_ft);
    result["min_db"] = rounded(f.min_db);
    result["max_db"] = rounded(f.max_db);
    result["mean_db"] = rounded(f.mean_db);
    result["median_db"] = rounded(f.median_db);
    result["within_1db_pct"] = rounded(f.within_1db_pct);
    result["within_2db_pct"] = rounded(f.within_2db_pct);
    result["within_3db_pct"] = rounded(f.within_3db_pct);
    result["at_target_pct"] = rounded(f.at_target_pct);
    return result;
}

// A failed write is exit code 1, unlike the refused arguments and projects, which are 2.
void write_png(const QString& path, const QImage& image) {
    const FileWriteResult written = atomic_file::write_image(path, image, "PNG");
    if (!written)
        throw CommandError{EXIT_FAILED, "picture not written: " + written.message()};
}

int run(const CommandOptions& arguments) {
    const CoverageOptions options = read_options(arguments);
    const ProjectSource source = open_project(options.project);
    // Checked before the prediction, so a refused file name costs no computing and prints no
    // figures.
    if (!options.png.isEmpty())
        check_output_path(options.png, "--png", source);
    const ProjectDocument& document = source.document;
    const ZonesData* zones = document.zones_data();
    // A project without zone data is treated like one that lacks this zone, and both end as an
    // unknown zone.
    const std::optional<ZoneRecord> zone = zones ? zones->find_zone(options.zone_id) : std::nullopt;
    if (!zone)
        throw CommandError{EXIT_USAGE, QString("unknown zone '%1'").arg(options.zone_id)};
    const double scale = source.scale_factor;
    // Feet are what the model works in; at the default scale they are guesses.
    if (scale == ScaleManager::DEFAULT_SCALE)
        throw CommandError{EXIT_USAGE, "the project's scale is not calibrated, so distances in "
                                       "feet are unknown; calibrate the floor plan first"};

    const Json layout = document.value("speaker_layout");
    // The layout is a JSON object with one entry per zone, and object keys are strings, so the id
    // is needed as text.
    const std::string zone_key = zone->id_text().toStdString();
    // A project without a layout, or a zone without an entry in it, yields an empty object, which
    // leaves the verdict on missing speakers to the steps that follow. Both checks must come
    // before the lookup, which needs an existing key.
    const Json speakers =
        layout.is_object() && layout.contains(zone_key) ? layout[zone_key] : Json::object();
    const SplSceneBuild build = spl_scene(*zone, speakers, scale, options.resolution_ft);
    // Printed before the scene is tested, so the warnings reach the user even when no scene could
    // be built.
    for (const QString& warning : build.warnings)
        warn(warning);
    if (!build.scene)
        throw CommandError{EXIT_USAGE, QString("zone '%1': %2").arg(options.zone_id, build.error)};
    const SplScene& scene = *build.scene;
    const SplMap map = compute_spl_figures_map(scene);
    // The result may hold no figures but an error text, so it is tested before it is dereferenced.
    const SplFiguresResult figures = spl_figures(map, scene.target_spl_db);
    if (!figures.figures)
        throw CommandError{EXIT_USAGE,
                           QString("zone '%1': %2").arg(options.zone_id, figures.error)};
    std::fputs((json_io::dump(result_json(zone->id(), scene, *figures.figures)) + "\n").c_str(),
               stdout);
    // Comes after the JSON, so a picture that cannot be written still leaves the figures on
    // stdout, with exit code 1.
    if (!options.png.isEmpty())
        write_png(options.png, render_spl_image(scene, map, *figures.figures));
    return EXIT_OK;
}

} // namespace

int run_coverage(const QStringList& args) {
    return run_command("coverage", SYNTAX, args, run);
}

} // namespace divuzez::cli
