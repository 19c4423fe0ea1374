/*
 * Loads a project, changes its speaker lines as the flags ask and prints the result as one JSON
 * object. run() opens the project, builds one design on its document and scale, applies the edits
 * in the order taps, circuits, amplifiers, and only then prints, so the figures show the edited
 * state. With --write the design is put back into the project document and saved as the last step.
 * Failures are thrown as CommandError, which run_command turns into a message and an exit code.
 */
#include "cli/commands.h"
#include "cli/project_source.h"

#include "core/circuits/amplifier_library.h"
#include "core/circuits/circuit_edits.h"
#include "core/circuits/circuit_figures.h"
#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/support/json_io.h"

#include <cmath>
#include <cstdio>

namespace divuzez::cli {

namespace {

const CommandSyntax SYNTAX{
    "Usage: divuzez-cli circuits PROJECT [--taps] [--assign] [--amplifiers] [--write]\n",
    "Prints the project's speaker lines as one JSON object: \"line_voltage\" (70 or\n"
    "100), \"head_end\" ([x, y] in plan pixels, or null), \"drop_length_ft\", \"circuits\"\n"
    "(each with \"name\", \"zone\", \"channel\", \"gauge\", \"speakers\", \"tap_total_w\",\n"
    "\"load_pct\", \"length_ft\", \"loss_db\", \"delivered_w\", \"flags\" and the speakers'\n"
    "\"labels\" in cable order) and \"amplifiers\" (one entry per unit). Figures are\n"
    "rounded to 2 decimals. Cable lengths are the route from the head end at the\n"
    "project's scale plus a drop per speaker, with 10 % slack.\n",
    {PROJECT_ARGUMENT},
    {{{"taps"},
      {},
      "set every zone's speakers to the smallest tap that brings\n"
      "the zone's predicted median level to its target SPL"},
     {{"assign"},
      {},
      "replace the circuits: one per zone, split where a zone's\n"
      "taps exceed the largest amplifier channel at 80 % load"},
     {{"amplifiers"},
      {},
      "choose the fewest amplifiers whose channels drive every\n"
      "circuit at 80 % load or less, and put each circuit on one"},
     {{"write"}, {}, "save the changed project into the library"}},
    "--taps, --assign and --amplifiers run in that order before the figures are\n"
    "printed. Amplifiers come from the shipped library and your own files in\n"
    "~/.Zariduvi/amplifiers.\n"
    "\n"
    "Exit codes: 0 done, 1 the project could not be saved or a step could not be\n"
    "done (no speakers to assign, circuits no amplifier can drive), 2 bad\n"
    "arguments, unknown project or an unreadable file.\n"};

struct CircuitsOptions {
    QString project;
    bool taps = false;
    bool assign = false;
    bool amplifiers = false;
    bool write = false;
};

// The struct is filled by position, so the values must stay in the order its fields are declared;
// the last four are all bool, and a swap would still compile. A name that SYNTAX does not declare
// makes is_set throw.
CircuitsOptions read_options(const CommandOptions& options) {
    return {options.argument(0), options.is_set("taps"), options.is_set("assign"),
            options.is_set("amplifiers"), options.is_set("write")};
}

// Halves go away from zero. 70.7107 becomes 7071.07, then 7071, then 70.71.
double rounded(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Written to stderr so that stdout holds nothing but the JSON. A warning leaves the exit code as
// it is.
void warn(const QString& message) {
    std::fprintf(stderr, "divuzez-cli circuits: warning: %s\n", message.toLocal8Bit().constData());
}

// Figures the circuit does not have (channel, channel_w, load_pct) are written as null, so the
// same keys appear in every entry.
Json circuit_json(const CircuitFigures& f, const DesignDocument& design) {
    const std::optional<ZoneRecord> zone = design.zone(f.circuit.zone_id);
    Json flags = Json::array();
    // Any level other than Error is printed as "warning".
    for (const CircuitFlag& flag : f.flags)
        flags.push_back({{"level", flag.level == FlagLevel::Error ? "error" : "warning"},
                         {"text", flag.text.toStdString()}});
    Json labels = Json::array();
    for (const QString& id : f.order)
        labels.push_back({{"id", id.toStdString()}, {"label", f.speaker_label(id).toStdString()}});
    Json c = Json::object();
    c["name"] = f.circuit.name.toStdString();
    c["zone_id"] = f.circuit.zone_id.toStdString();
    // A circuit whose zone is not in the design is shown by its zone id; the id is also the
    // fallback handed to name_or.
    c["zone"] = (zone ? zone->name_or(f.circuit.zone_id) : f.circuit.zone_id).toStdString();
    c["channel"] = f.circuit.channel.isEmpty() ? Json() : Json(f.circuit.channel.toStdString());
    c["gauge"] = f.gauge_label.toStdString();
    c["speakers"] = f.order.size();
    c["tap_total_w"] = rounded(f.tap_total_w);
    c["channel_w"] = f.channel_watts ? Json(rounded(*f.channel_watts)) : Json();
    c["load_pct"] = f.load_pct ? Json(rounded(*f.load_pct)) : Json();
    c["length_ft"] = rounded(f.length_ft);
    c["loss_db"] = rounded(f.loss.loss_db);
    c["delivered_w"] = rounded(f.loss.delivered_w);
    c["flags"] = std::move(flags);
    c["labels"] = std::move(labels);
    return c;
}

// Takes the plan from the design at the moment of the call, so it has to run after the edits it
// should show.
Json result_json(const DesignDocument& design) {
    const CircuitPlan plan = circuit_edits::plan_of(design);
    Json result = Json::object();
    result["line_voltage"] = CircuitPlan::line_voltage_json(plan.line);
    result["head_end"] = plan.head_end ? CircuitPlan::head_end_json(*plan.head_end) : Json();
    result["drop_length_ft"] = plan.drop_ft;
    Json circuits = Json::array();
    for (const CircuitFigures& f :
         plan_figures(plan, design.speakers().layout(), design.scale().get_scale_factor()))
        circuits.push_back(circuit_json(f, design));
    result["circuits"] = std::move(circuits);
    Json amplifiers = Json::array();
    for (size_t i = 0; i < plan.amplifiers.size(); ++i) {
        Json unit = plan.amplifiers[i].to_json();
        // Units are numbered from 1 by their place in the plan, so the entry at index 0 prints as
        // unit 1.
        unit["unit"] = i + 1;
        amplifiers.push_back(std::move(unit));
    }
    result["amplifiers"] = std::move(amplifiers);
    return result;
}

int run(const CommandOptions& arguments) {
    const CircuitsOptions options = read_options(arguments);
    ProjectSource source = open_project(options.project);
    Storage& storage = *source.storage;
    // Comes before the edits and the printing, so a project refused for writing ends the command
    // before any JSON appears.
    if (options.write)
        check_library_write(source);
    // Declared before the design that is built on it, and therefore destroyed after it.
    ScaleManager scale;
    scale.set_scale_factor_without_callback(source.scale_factor);
    // A factor equal to the default counts as not calibrated. The steps still run; the user is
    // only told that their results rest on guessed distances.
    if ((options.taps || options.assign) && scale.get_scale_factor() == ScaleManager::DEFAULT_SCALE)
        warn("the project's scale is not calibrated; distances in feet are guesses");
    DesignDocument design(scale);
    design.open(&source.document);
    const AmplifierLibrary library(AmplifierLibrary::user_amplifiers_dir(storage.app_dir()));
    for (const QString& problem : library.problems())
        warn("amplifier library: " + problem);

    // Taps go first because circuits are split by the sum of their taps and amplifiers are chosen
    // by circuit load. In another order those steps would work from the old wattages.
    if (options.taps) {
        for (const QString& problem : circuit_edits::set_taps_for_target(design).problems)
            warn(problem);
    }
    // Throws before the JSON is printed, so a failed assignment yields neither figures nor a save.
    if (options.assign && !circuit_edits::assign_circuits(design, library))
        throw CommandError{EXIT_FAILED, "no zone has speakers to put on a circuit"};
    // Stays true when --amplifiers is not given. The verdict is kept until the JSON is out, so the
    // user still sees the figures of the circuits that are too large; the throw that follows then
    // skips the save.
    bool covered = true;
    if (options.amplifiers)
        covered = circuit_edits::choose_amplifiers(design, library).covers_all;
    std::fputs((json_io::dump(result_json(design)) + "\n").c_str(), stdout);
    if (!covered)
        throw CommandError{EXIT_FAILED, "some circuits are too large for every amplifier channel "
                                        "of the library; split them first"};

    // A clean undo stack means the steps left nothing to store, as when --write is given alone,
    // and the save is then skipped.
    if (options.write && !design.undo_stack().isClean()) {
        // Must precede save_project, which is given the project document and not the design.
        design.write_into_project();
        if (!storage.save_project(source.document))
            throw CommandError{EXIT_FAILED, "could not save the project into the library"};
    }
    return EXIT_OK;
}

} // namespace

int run_circuits(const QStringList& args) {
    return run_command("circuits", SYNTAX, args, run);
}

} // namespace divuzez::cli
