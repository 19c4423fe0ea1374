/*
 * Writes a report of a saved project, or only checks the data it would be made from. Both commands
 * share one syntax and one path: the options are read, the project is opened, its data is gathered
 * into plain values and the validator for the chosen type runs on them. The validate command stops
 * there and turns the findings into its exit code. The report command goes on when there are no
 * errors, lets a ReportGenerator write the file, and adds a picture formatter with the floor plan
 * when visual output is asked for.
 */
#include "cli/commands.h"
#include "cli/project_source.h"
#include "core/document/design_document.h"
#include "core/floorplan/floor_plan.h"
#include "core/geometry/scale_manager.h"
#include "core/reports/pdf_printer_process.h"
#include "core/reports/report_generator.h"
#include "core/reports/report_type.h"
#include "core/reports/report_validator.h"
#include "core/reports/report_zones_data.h"
#include "core/reports/visual_report_formatter.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace divuzez::cli {

namespace {

// Shared by both commands, so the parser accepts --output and --visual for validate too;
// read_options turns them down there.
const CommandSyntax SYNTAX{
    "Usage: divuzez-cli report PROJECT --type project|speaker|material --output FILE\n"
    "       divuzez-cli validate PROJECT --type project|speaker|material\n",
    "report writes one report of a project, exactly as the application's Reports menu\n"
    "does, from the project as it was last saved: the zones with their areas recomputed\n"
    "at the project's scale and the stored speaker layout. The extension of FILE picks\n"
    "the format: .html (HTML report), .txt (text report), .pdf (the HTML report printed\n"
    "on A4), .csv (material list); any other extension writes a text report ending in\n"
    ".txt. The data is checked first: errors stop the report, warnings are printed on\n"
    "standard error and the report is written.\n"
    "\n"
    "validate runs the same checks and prints each finding on its own line,\n"
    "\"error: ...\" or \"warning: ...\".\n",
    {PROJECT_ARGUMENT},
    {{{"type"},
      "TYPE",
      "project (project report), speaker (speaker placement\n"
      "report) or material (material list)"},
     {{"o", "output"},
      "FILE",
      "the report file to write (report only)\n"
      "(not a folder, the project or a file of the library)"},
     {{"visual"},
      {},
      "with an .html FILE: the visual report, with a picture of\n"
      "every zone (speaker reports draw each zone's speakers,\n"
      "coverage and obstructions on its floor plan)"}},
    "Exit codes: 0 report written (validate: no errors), 1 the data has errors or the\n"
    "report could not be written, 2 bad arguments, unknown project, unreadable file or\n"
    "an output FILE that is refused.\n",
    23};

// What remains of the command line once read_options has checked it; for validate, output stays
// empty and visual false.
struct Options {
    QString project;
    ReportType type = ReportType::Project;
    QString output;
    bool visual = false;
};

// Encodes as UTF-8 whatever the locale is, and adds the line end itself, so callers pass text
// without one.
void print_line(FILE* stream, const QString& text) {
    std::fputs((text + '\n').toUtf8().constData(), stream);
}

// The options of report, or of validate (which writes no file) when
// `wants_output` is false.
Options read_options(const CommandOptions& arguments, bool wants_output) {
    Options options;
    options.project = arguments.argument(0);
    const QString type_name = arguments.value(QStringLiteral("type"));
    const std::optional<ReportType> report_type = report_type_from_name(type_name);
    if (!report_type) {
        throw CommandError{
            EXIT_USAGE,
            type_name.isEmpty()
                ? QStringLiteral("missing --type (project, speaker or material)")
                : QStringLiteral("unknown report type '%1' (project, speaker or material)")
                      .arg(type_name)};
    }
    options.type = *report_type;
    options.output = arguments.value(QStringLiteral("output"));
    options.visual = arguments.is_set(QStringLiteral("visual"));
    // Comes before the test for a missing output, so --visual without --output is reported with
    // this message. "Plan.HTML" passes, since case is ignored, but "plan.htm" does not.
    if (options.visual &&
        (!wants_output || !options.output.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)))
        throw CommandError{EXIT_USAGE, QStringLiteral("--visual needs an .html --output file")};
    if (wants_output && options.output.isEmpty())
        throw CommandError{EXIT_USAGE, QStringLiteral("missing --output FILE")};
    if (!wants_output && arguments.is_set(QStringLiteral("output")))
        throw CommandError{EXIT_USAGE,
                           QStringLiteral("validate writes no file; --output is not an option")};
    return options;
}

// What a report is made from, gathered the way the application's report
// commands gather it from a saved project.
struct ReportInputs {
    // Held by value, so the inputs stay usable after the project they were gathered from is gone.
    Json project_data;
    Json zones_data;
    Json speaker_layout;
    QString floor_plan; // the stored path, possibly empty
};

ReportInputs gather(const ProjectSource& source) {
    const ProjectDocument& document = source.document;
    ReportInputs inputs;
    inputs.project_data = document.to_json();
    const ZonesData* zones = document.zones_data();
    // A project without zones data is handled as one with an empty set, so the validator decides
    // what that means instead of this function failing. The saved scale factor goes in because the
    // areas are recomputed from it.
    inputs.zones_data = zones_data_for_report(zones ? *zones : ZonesData(), source.scale_factor);
    Json layout = document.value("speaker_layout");
    // A layout that is missing or not an object becomes an empty object, so the validator and
    // generator receive an object in every case.
    inputs.speaker_layout = layout.is_object() ? std::move(layout) : Json::object();
    if (zones)
        inputs.floor_plan = zones->background_path().value_or(QString());
    return inputs;
}

// The floor plan the pictures are drawn on, found and decoded as the
// application opens it (a moved plan is found in the project's own copy). A
// plan that cannot be read leaves the pictures without it, with a line
// saying so.
std::shared_ptr<const FloorPlan> read_floor_plan(const ProjectSource& source,
                                                 const QString& stored) {
    // A project without a plan is normal, so nothing is printed for it.
    if (stored.isEmpty())
        return nullptr;
    const std::optional<QString> file =
        source.storage->locate_floor_plan(source.document.id(), stored);
    // A file that could not be located is given the same form as a failed load, so both cases
    // share the one message below.
    FloorPlan::Loaded loaded =
        file ? FloorPlan::load(*file) : FloorPlan::Loaded{nullptr, QStringLiteral("not found")};
    // Goes to stderr and does not stop the report, which keeps stdout for the line naming the
    // written file.
    if (!loaded.plan)
        print_line(stderr, QStringLiteral("divuzez-cli report: floor plan not drawn (%1): %2")
                               .arg(stored, loaded.error));
    return DesignDocument::with_stored_layers(std::move(loaded.plan), source.document);
}

// Each type is checked against the data it needs: a material list on the zones alone, a project
// report on project and zones, a speaker report on the layout as well.
ReportValidation validate(ReportType type, const ReportInputs& inputs) {
    const ReportValidator validator;
    switch (type) {
    case ReportType::Project:
        return validator.validate_project_report_data(inputs.project_data, inputs.zones_data);
    case ReportType::Speaker:
        return validator.validate_speaker_report_data(inputs.project_data, inputs.zones_data,
                                                      inputs.speaker_layout);
    case ReportType::Material:
        return validator.validate_material_list_data(inputs.zones_data);
    }
    // Reached only if the type matches none of the cases above.
    return {};
}

// Errors come before warnings whatever order they were found in. The caller picks the stream:
// validate prints findings as its result on stdout, while report sends them to stderr.
void print_findings(FILE* stream, const ReportValidation& findings) {
    for (const QString& error : findings.errors)
        print_line(stream, QStringLiteral("error: ") + error);
    for (const QString& warning : findings.warnings)
        print_line(stream, QStringLiteral("warning: ") + warning);
}

// Validates the report data and writes the report; the findings go to the
// error stream.
int write_report(const Options& options, const ProjectSource& source) {
    const ReportInputs inputs = gather(source);
    const ReportValidation findings = validate(options.type, inputs);
    print_findings(stderr, findings);
    // Warnings alone do not stop the report. This return comes before the generator exists, so
    // data with errors leaves an existing output file untouched.
    if (findings.has_errors()) {
        print_line(stderr, QStringLiteral("divuzez-cli report: the %1 report was not written")
                               .arg(report_type_name(options.type)));
        return EXIT_FAILED;
    }

    // The generator gets a bare pointer to the storage, which source owns, so source must outlive
    // it.
    ReportGenerator generator(source.storage.get(), helper_pdf_formatter_factory());
    // Declared outside the block below because the visual formatter keeps a pointer to the scale,
    // and its callback a reference to floor_plan. Both are still needed when the report is
    // generated further down; inside the block they would already be destroyed.
    ScaleManager scale;
    std::shared_ptr<const FloorPlan> floor_plan;
    if (options.visual) {
        scale.set_scale_factor_without_callback(source.scale_factor);
        // Must be set before generation starts, since the callback hands out whatever floor_plan
        // holds when it is called. It passes a bare pointer, and ownership stays here.
        floor_plan = read_floor_plan(source, inputs.floor_plan);
        generator.add_visual_formatter(std::make_shared<VisualReportFormatter>(
            ReportPictureSource{&scale, [&floor_plan] { return floor_plan.get(); }}));
    }
    ReportGenerationResult result;
    // The argument order differs between these calls: the speaker report takes the layout before
    // the zones, the reverse of its validator, and the material list starts with the zones. These
    // arguments share the type Json, so the compiler would not notice a swap.
    switch (options.type) {
    case ReportType::Project:
        result = generator.generate_project_report(inputs.project_data, inputs.zones_data,
                                                   options.output);
        break;
    case ReportType::Speaker:
        result = generator.generate_speaker_report(inputs.project_data, inputs.speaker_layout,
                                                   inputs.zones_data, options.output);
        break;
    case ReportType::Material:
        result = generator.generate_material_list(inputs.zones_data, options.output,
                                                  inputs.project_data, inputs.speaker_layout);
        break;
    }

    // The generator reports failure through the result; without a message of its own the line
    // reads "failed".
    if (!result.success) {
        print_line(stderr, QStringLiteral("divuzez-cli report: %1")
                               .arg(result.error_message.value_or(QStringLiteral("failed"))));
        return EXIT_FAILED;
    }
    // Prints the path the generator returned and not the one given, because an unknown extension
    // ends in a .txt file with a different name.
    print_line(stdout, QStringLiteral("Report written: ") + result.file_path.value_or(QString()));
    return EXIT_OK;
}

} // namespace

int run_report(const QStringList& args) {
    return run_command("report", SYNTAX, args, [](const CommandOptions& arguments) {
        const Options options = read_options(arguments, true);
        const ProjectSource source = open_project(options.project);
        // Needs the opened project, as it compares the output path with the project file and the
        // library folder. It has to come before write_report, which may replace the file.
        check_output_path(options.output, "--output", source);
        return write_report(options, source);
    });
}

int run_validate(const QStringList& args) {
    return run_command("validate", SYNTAX, args, [](const CommandOptions& arguments) {
        const Options options = read_options(arguments, false);
        // The opened project is a temporary that lasts until this statement ends, which covers
        // both gathering and validation; the findings are a separate value.
        const ReportValidation findings =
            validate(options.type, gather(open_project(options.project)));
        print_findings(stdout, findings);
        // Warnings are printed but still give the success code, so a script can test the exit code
        // for errors alone.
        return findings.has_errors() ? EXIT_FAILED : EXIT_OK;
    });
}

} // namespace divuzez::cli
