/*
 * Applies a CAD drawing to a project as its floor plan, scale and optional zones, then prints the
 * resulting state as JSON. The drawing and layer are checked before anything is changed, then the
 * plan, the scale and the zones are set in that order on a DesignDocument opened over the loaded
 * project. Without --write these changes stay in memory and the output works as a preview; with it
 * the drawing is copied first and the project is saved last.
 */
#include "cli/commands.h"
#include "cli/project_source.h"

#include "core/document/design_document.h"
#include "core/document/room_zones.h"
#include "core/floorplan/drawing_rooms.h"
#include "core/floorplan/floor_plan.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/storage.h"
#include "core/support/json_io.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace divuzez::cli {

namespace {

const CommandSyntax SYNTAX{
    "Usage: divuzez-cli plan PROJECT FILE.dxf [--rooms-layer NAME] [--write]\n",
    "Sets the project's floor plan from a CAD drawing (ASCII DXF), its scale from the\n"
    "drawing's units and, with --rooms-layer, one zone for every closed outline on that\n"
    "layer (named after the label inside it), as the zones page does. Prints\n"
    "{\"plan\": FILE, \"unit\": UNIT, \"scale_factor\": PX_PER_FT, \"zones\": [{\"id\": ID,\n"
    "\"name\": NAME, \"area\": SQ_FT}, ...]} for every zone of the project.\n",
    {PROJECT_ARGUMENT, {"FILE.dxf", "the drawing"}},
    {{{"rooms-layer"}, "NAME", "make zones from the closed outlines on layer NAME"},
     {{"write"},
      {},
      "copy the drawing into the project and save the project\n"
      "into the library under its id (the previous file is\n"
      "backed up); a project given by path enters the library"}},
    "A drawing that states no unit keeps the project's scale (\"unit\": null); calibrate\n"
    "it in the application.\n"
    "\n"
    "Exit codes: 0 done, 1 the save failed, 2 bad arguments, an unknown project or\n"
    "layer, or a drawing that cannot be read.\n"};

struct PlanOptions {
    QString project;
    QString drawing;
    QString rooms_layer;
    bool write = false;
};

PlanOptions read_options(const CommandOptions& options) {
    return {options.argument(0), options.argument(1), options.value("rooms-layer"),
            options.is_set("write")};
}

// Keeps six decimals, so 12.34567891 is printed as 12.345679; the rounding affects the output and
// not the stored scale.
double printed(double value) {
    return std::round(value * 1e6) / 1e6;
}

// Covers the zones the project already had as well as the ones just added. A zone without an area
// gets null, which keeps it distinct from an area of 0.
Json zones_json(const DesignDocument& design) {
    Json zones = Json::array();
    for (const ZoneRecord& zone : design.zones()) {
        const std::optional<double> area = zone.area();
        zones.push_back({{"id", zone.id()},
                         {"name", zone.name_or(QString()).toStdString()},
                         {"area", area ? Json(printed(*area)) : Json()}});
    }
    return zones;
}

int run(const CommandOptions& arguments) {
    const PlanOptions options = read_options(arguments);
    ProjectSource source = open_project(options.project);
    Storage& storage = *source.storage;
    ProjectDocument& document = source.document;
    // Checked before the drawing is copied, so a refused project leaves no copy behind.
    if (options.write)
        check_library_write(source);

    FloorPlan::Loaded loaded = FloorPlan::load(options.drawing);
    if (!loaded.plan)
        throw CommandError{
            EXIT_USAGE, QString("cannot read drawing %1: %2").arg(options.drawing, loaded.error)};
    // A plan may load and still have no drawing behind it; such a file has no layers or units to
    // work with and is rejected.
    const std::shared_ptr<const DxfDrawing> drawing = loaded.plan->drawing();
    if (!drawing)
        throw CommandError{EXIT_USAGE,
                           QString("%1 is not a CAD drawing (DXF)").arg(options.drawing)};
    std::vector<DrawingRoom> rooms;
    if (!options.rooms_layer.isEmpty()) {
        if (drawing->layer_index(options.rooms_layer) < 0)
            throw CommandError{EXIT_USAGE,
                               QString("the drawing has no layer '%1'").arg(options.rooms_layer)};
        rooms = DrawingRooms::rooms_on_layer(*loaded.plan, options.rooms_layer);
    }

    // The same steps the zones page takes, on the same document.
    ScaleManager scale;
    // The design refers to this scale object, so the project's own factor goes in first and
    // remains in force when the drawing states no unit.
    scale.set_scale_factor_without_callback(source.scale_factor);
    DesignDocument design(scale);
    design.open(&document);
    // Made absolute so that the path does not depend on the folder the command was run from. With
    // --write it is replaced by the path of the project's copy.
    QString stored = QFileInfo(options.drawing).absoluteFilePath();
    if (options.write) {
        const std::optional<QString> copy =
            storage.copy_background_for_project(document.value("id"), options.drawing);
        if (!copy)
            throw CommandError{EXIT_FAILED, "could not copy the drawing into the project"};
        stored = *copy;
    }
    design.set_floor_plan(stored, loaded.plan);
    if (const std::optional<double> feet = feet_per_unit(drawing->unit)) {
        // Pixels per unit divided by feet per unit gives pixels per foot: 6 pixels per unit at 0.5
        // feet per unit gives 12.
        scale.set_scale_factor(drawing->pixels_per_unit / *feet);
        design.record_scale_change();
    }
    RoomZones::add_rooms(design, rooms, QStringLiteral("Zones from Layer"));

    const QString unit = unit_name(drawing->unit);
    Json result = {{"plan", stored.toStdString()},
                   {"unit", unit.isEmpty() ? Json() : Json(unit.toStdString())},
                   {"scale_factor", printed(scale.get_scale_factor())},
                   {"zones", zones_json(design)}};
    // Printed before the save, so this output does not prove that the project was stored; the exit
    // code does.
    std::fputs((json_io::dump(result) + "\n").c_str(), stdout);

    if (options.write) {
        // The design's changes must be in the document before save_project reads it. The scale
        // lives in a separate object and is added by hand.
        design.write_into_project();
        document.set("scale_data", scale.get_scale_data());
        if (!storage.save_project(document))
            throw CommandError{EXIT_FAILED, "could not save the project into the library"};
    }
    return EXIT_OK;
}

} // namespace

int run_plan(const QStringList& args) {
    return run_command("plan", SYNTAX, args, run);
}

} // namespace divuzez::cli
