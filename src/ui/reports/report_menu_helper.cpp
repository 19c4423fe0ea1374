/*
 * Builds the Reports menu and runs the flows behind its entries. A flow gathers project, zone and
 * speaker data as JSON, preferring the live sources over the stored document, and hands it to the
 * report generator. Single reports are validated first and then written to one chosen file;
 * batches choose all their files up front, write them under one progress display and end in a
 * summary. The steps show their own dialogs and return false to stop, so a caller only has to pass
 * that false on. The report flows run inside guarded(), which turns exceptions into an error
 * dialog.
 */
#include "ui/reports/report_menu_helper.h"

#include "core/document/project_manager.h"
#include "core/persistence/project_document.h"
#include "core/reports/batch_report_result.h"
#include "core/reports/report_generator.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/reports/report_generator_factory.h"
#include "ui/reports/report_progress.h"
#include "ui/reports/report_selection_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

namespace divuzez {

namespace {

// One zone that is a non-empty object is enough: {"A": {}, "B": {"x": 1}} gives true at B, while
// {"A": {}} and {"A": []} give false.
bool has_speakers(const Json& layout) {
    if (!layout.is_object())
        return false;
    for (const auto& zone : layout)
        if (zone.is_object() && !zone.empty())
            return true;
    return false;
}

// The line breaks go between the entries only, so the text has no trailing break and an empty list
// gives empty text.
QString bullet_lines(const QStringList& lines) {
    QStringList bullets;
    for (const QString& line : lines)
        bullets << QStringLiteral("\u2022 ") + line;
    return bullets.join(QLatin1Char('\n'));
}

// Only the first character changes, so "speaker" becomes "Speaker"; empty text is returned as it
// is.
QString capitalised(const QString& type) {
    return type.isEmpty() ? type : type.left(1).toUpper() + type.mid(1);
}

// What the progress dialog calls a report of the given type.
QString report_name(ReportType type) {
    // The material list has its own wording because the general pattern below would call it a
    // report.
    if (type == ReportType::Material)
        return QStringLiteral("the material list");
    return QStringLiteral("the %1 report").arg(report_type_name(type));
}

// The outcome of a batch's reports that a cancel kept from being written.
const QString NOT_WRITTEN = QStringLiteral("Not written (cancelled)");

// The menu owns the new action; it is returned so that the caller can connect it. With an empty
// tooltip the action keeps Qt's default, which is derived from its text.
QAction* add_entry(QMenu* menu, const QString& text, const QString& status_tip,
                   const QString& tooltip) {
    QAction* action = menu->addAction(text);
    action->setStatusTip(status_tip);
    if (!tooltip.isEmpty())
        action->setToolTip(tooltip);
    return action;
}

} // namespace

// The parent widget owns this helper through QObject and is also the parent of its dialogs. The
// generator is given the address of the project manager's storage, so the manager has to outlive
// its use here.
ReportMenuHelper::ReportMenuHelper(QWidget* parent, ProjectManager& project_manager,
                                   ReportSources sources, bool visual_reports)
    : QObject(parent), parent_(parent), project_manager_(project_manager),
      sources_(std::move(sources)), visual_reports_(visual_reports),
      generator_(make_report_generator(parent, &project_manager.storage())),
      validator_(get_logger("report_menu")), log_(get_logger("report_menu")) {}

ReportMenuHelper::~ReportMenuHelper() = default;

// A null generator is ignored, because the flows use generator_ without checking it.
void ReportMenuHelper::set_report_generator(std::shared_ptr<ReportGenerator> generator) {
    if (generator)
        generator_ = std::move(generator);
}

// The menu belongs to parent_, not to the bar. It is added to a menu bar or, as a submenu, to
// another menu; with null or another kind of widget it stays unattached and the caller has to
// place the returned menu.
QMenu* ReportMenuHelper::create_report_menu(QWidget* menu_bar) {
    auto* menu = new QMenu(QStringLiteral("Reports"), parent_);
    fill_menu(menu);
    if (auto* bar = qobject_cast<QMenuBar*>(menu_bar))
        bar->addMenu(menu);
    else if (auto* parent_menu = qobject_cast<QMenu*>(menu_bar))
        parent_menu->addMenu(menu);
    return menu;
}

// Can be called for a menu made elsewhere; create_report_menu() uses it too. Calling it twice on
// the same menu would add the entries twice, since nothing is cleared first.
void ReportMenuHelper::fill_menu(QMenu* menu) {
    if (menu == nullptr)
        return;
    // This helper is the context object of the connections, so they end with it even if the menu
    // lives longer. The flow's bool result is dropped here, as the user has already seen the
    // outcome in a dialog.
    connect(add_entry(menu, QStringLiteral("Generate Project Report"),
                      QStringLiteral("Generate a comprehensive project report"),
                      QStringLiteral("Create a detailed report of the current project including "
                                     "all zones")),
            &QAction::triggered, this, [this] { generate_project_report(); });
    connect(add_entry(menu, QStringLiteral("Generate Speaker Report"),
                      QStringLiteral("Generate a detailed speaker placement report"),
                      QStringLiteral("Create a visual report showing speaker placements and "
                                     "calculations")),
            &QAction::triggered, this, [this] { generate_speaker_report(); });
    menu->addSeparator();
    connect(add_entry(menu, QStringLiteral("Generate Material List"),
                      QStringLiteral("Generate a consolidated list of materials"),
                      QStringLiteral("Create a CSV list of all materials for ordering and "
                                     "inventory")),
            &QAction::triggered, this, [this] { generate_material_list(); });
    QMenu* batch = menu->addMenu(QStringLiteral("Batch Operations"));
    connect(add_entry(batch, QStringLiteral("Generate All Reports"),
                      QStringLiteral("Generate all available reports"),
                      QStringLiteral("Create project report, speaker report, and material list")),
            &QAction::triggered, this, [this] { generate_all_reports(); });
    connect(add_entry(batch, QStringLiteral("Custom Report Package"),
                      QStringLiteral("Generate custom selection of reports"),
                      QStringLiteral("Choose which reports to generate in a batch")),
            &QAction::triggered, this, [this] { generate_custom_report_package(); });
    QMenu* settings = menu->addMenu(QStringLiteral("Settings"));
    connect(add_entry(settings, QStringLiteral("Set Reports Directory"),
                      QStringLiteral("Set default directory for saving reports"), {}),
            &QAction::triggered, this, &ReportMenuHelper::set_reports_directory_dialog);
    connect(add_entry(settings, QStringLiteral("View Current Settings"),
                      QStringLiteral("View current report generation settings"), {}),
            &QAction::triggered, this, &ReportMenuHelper::show_current_settings);
    // Remembers the menu filled last; a null menu returned above and leaves the earlier one in
    // place.
    report_menu_ = menu;
}

// --- data ---------------------------------------------------------------------------

bool ReportMenuHelper::project_open() const {
    // The project id decides, not the document. The warning is shown here, so callers just return.
    if (!project_manager_.get_current_project_id().is_null())
        return true;
    AlertDialog::show_warning(parent_, QStringLiteral("No Project"),
                              QStringLiteral("Please open a project before generating reports."));
    return false;
}

std::optional<Json> ReportMenuHelper::project_data() const {
    // No document gives nullopt, whereas zones_data() and speaker_layout() answer with an empty
    // object in that case; basic_data() turns the nullopt into its own warning.
    const ProjectDocument* document = project_manager_.get_current_project_data();
    if (document == nullptr)
        return std::nullopt;
    return document->to_json();
}

std::optional<Json> ReportMenuHelper::zones_data() const {
    // A live source wins whenever it returns a value, even an empty one: live zones of {} are
    // returned as they are and basic_data() then reports missing zones. Only nullopt, or no source
    // at all, leads to the stored document.
    if (sources_.live_zones)
        if (std::optional<Json> live = sources_.live_zones())
            return live;
    const ProjectDocument* document = project_manager_.get_current_project_data();
    if (document == nullptr)
        return Json::object();
    const Json stored = document->value("zones_data");
    // Any stored value that is not an object becomes {}, so callers can rely on empty() to detect
    // missing data.
    return stored.is_object() ? stored : Json::object();
}

std::optional<Json> ReportMenuHelper::speaker_layout() const {
    // Stricter than zones_data(): a live layout counts only if it is a non-empty object. A live {}
    // therefore falls through to the layout stored in the document.
    if (sources_.live_speaker_layout)
        if (std::optional<Json> live = sources_.live_speaker_layout();
            live && live->is_object() && !live->empty())
            return live;
    const ProjectDocument* document = project_manager_.get_current_project_data();
    if (document == nullptr)
        return Json::object();
    const Json stored = document->value("speaker_layout");
    return stored.is_object() ? stored : Json::object();
}

// The two output arguments are assigned only after both checks have passed, so they are unchanged
// when the result is false.
bool ReportMenuHelper::basic_data(Json& project, Json& zones) const {
    const std::optional<Json> found_project = project_data();
    if (!found_project) {
        AlertDialog::show_warning(parent_, QStringLiteral("No Project Data"),
                                  QStringLiteral("Unable to retrieve project data."));
        return false;
    }
    const std::optional<Json> found_zones = zones_data();
    if (!found_zones || found_zones->empty()) {
        AlertDialog::show_warning(parent_, QStringLiteral("No Zones Data"),
                                  QStringLiteral("Unable to retrieve zones data."));
        return false;
    }
    project = *found_project;
    zones = *found_zones;
    return true;
}

// --- common steps ---------------------------------------------------------------------

bool ReportMenuHelper::passes_checks(const ReportValidation& findings,
                                     const QString& report_name) const {
    // Errors end the flow without a choice, and warnings found alongside them are not shown.
    // Warnings alone leave the decision to the user, whose answer becomes the result.
    if (findings.has_errors()) {
        // Both texts go into a single arg() call, which replaces the markers in one pass. A "%2"
        // inside the report name would otherwise be taken for the next marker.
        AlertDialog::show_error(
            parent_, QStringLiteral("Error"),
            QStringLiteral("Cannot generate %1 due to the following errors:\n\n%2")
                .arg(report_name, bullet_lines(findings.errors)));
        return false;
    }
    if (findings.warnings.isEmpty())
        return true;
    return ConfirmDialog::ask(
        parent_, QStringLiteral("Data Warnings"),
        QStringLiteral("The following issues were found with %1 data:\n\n%2\n\nDo you want to "
                       "continue generating the report?")
            .arg(report_name, bullet_lines(findings.warnings)),
        QStringLiteral("Continue"), QStringLiteral("Cancel"));
}

// True means the flow may go on, not that the project was saved: it is also the answer when
// nothing had changed or the user chose to generate without saving. Only a failed save gives
// false.
bool ReportMenuHelper::unsaved_changes_handled() const {
    if (!project_manager_.has_unsaved_changes())
        return true;
    if (!ConfirmDialog::ask(parent_, QStringLiteral("Unsaved Changes"),
                            QStringLiteral("There are unsaved changes. Save before generating the "
                                           "report?"),
                            QStringLiteral("Save First"),
                            QStringLiteral("Generate Without Saving")))
        return true;
    // A save function supplied by the caller takes precedence over saving through the project
    // manager directly.
    const bool saved =
        sources_.save_project ? sources_.save_project() : project_manager_.save_project();
    if (!saved) {
        AlertDialog::show_error(parent_, QStringLiteral("Error"),
                                QStringLiteral("%1. Report may not include recent changes.")
                                    .arg(project_manager_.last_save_error()));
        return false;
    }
    return true;
}

// Passes the success flag through, so a flow can end by returning this call.
bool ReportMenuHelper::show_outcome(const ReportGenerationResult& result,
                                    const QString& success_text, const QString& kind) const {
    if (result.success) {
        AlertDialog::show_info(parent_, QStringLiteral("Success"),
                               QStringLiteral("%1\n\nSaved to: %2")
                                   .arg(success_text, result.file_path.value_or(QString())));
        return true;
    }
    // A file choice that was cancelled arrives here as well: write_report() returns a failed
    // result for it, and the text reads "Failed to generate project report: No file path
    // selected".
    AlertDialog::show_error(parent_, QStringLiteral("Error"),
                            QStringLiteral("Failed to generate %1: %2")
                                .arg(kind, result.error_message.value_or(QString())));
    return false;
}

// Menu actions start these flows, and Qt does not support exceptions that leave a slot, so they
// have to end here. The flow runs to its end before this returns. Only types derived from
// std::exception are caught.
bool ReportMenuHelper::guarded(const QString& kind, const std::function<bool()>& flow) const {
    try {
        return flow();
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error generating {}: {}", kind, error.what());
        AlertDialog::show_error(
            parent_, QStringLiteral("Error"),
            QStringLiteral("Failed to generate %1: %2").arg(kind, error.what()));
        return false;
    }
}

// --- single reports ---------------------------------------------------------------------

bool ReportMenuHelper::generate_project_report() {
    return guarded(QStringLiteral("project report"), [this] {
        Json project;
        Json zones;
        // The order matters: without an open project the user sees that one warning, and the &&
        // keeps basic_data() from adding a second one about missing data.
        if (!project_open() || !basic_data(project, zones))
            return false;
        // The question about unsaved changes comes last and is skipped once the checks have failed
        // or the user has declined to continue.
        if (!passes_checks(validator_.validate_project_report_data(project, zones),
                           QStringLiteral("Project Report")) ||
            !unsaved_changes_handled())
            return false;
        // The null pointer becomes a JSON null, meaning that this report is given no speaker
        // layout.
        return show_outcome(write_report(ReportType::Project, project, zones, nullptr),
                            QStringLiteral("Project report generated successfully."),
                            QStringLiteral("project report"));
    });
}

bool ReportMenuHelper::generate_speaker_report() {
    return guarded(QStringLiteral("speaker report"), [this] {
        Json project;
        Json zones;
        if (!project_open() || !basic_data(project, zones))
            return false;
        const std::optional<Json> layout = speaker_layout();
        // Tests only whether the layout has entries at all. One such as {"A": {}} passes here and
        // is left to the validator, although has_speakers() would reject it for a batch.
        if (!layout || layout->empty()) {
            AlertDialog::show_warning(parent_, QStringLiteral("No Speaker Data"),
                                      QStringLiteral("No speaker placement data found. Please "
                                                     "place speakers before generating this "
                                                     "report."));
            return false;
        }
        if (!passes_checks(validator_.validate_speaker_report_data(project, zones, *layout),
                           QStringLiteral("Speaker Report")) ||
            !unsaved_changes_handled())
            return false;
        return show_outcome(write_report(ReportType::Speaker, project, zones, *layout),
                            QStringLiteral("Speaker report generated successfully."),
                            QStringLiteral("speaker report"));
    });
}

bool ReportMenuHelper::generate_material_list() {
    return guarded(QStringLiteral("material list"), [this] {
        if (!project_open())
            return false;
        // Zones are the only data this list insists on, so it does not use basic_data(): missing
        // project data is replaced by {} further down instead of stopping the flow.
        const std::optional<Json> zones = zones_data();
        if (!zones || zones->empty()) {
            AlertDialog::show_warning(parent_, QStringLiteral("No Data"),
                                      QStringLiteral("Unable to retrieve zones data."));
            return false;
        }
        if (!passes_checks(validator_.validate_material_list_data(*zones),
                           QStringLiteral("Material List")))
            return false;
        // The project's speaker lines add amplifiers and cable to the list.
        return show_outcome(write_report(ReportType::Material,
                                         project_data().value_or(Json::object()), *zones,
                                         speaker_layout().value_or(Json(nullptr))),
                            QStringLiteral("Material list generated successfully."),
                            QStringLiteral("material list"));
    });
}

// --- batches ----------------------------------------------------------------------------

ReportGenerationResult ReportMenuHelper::write_report(ReportType type, const Json& project,
                                                      const Json& zones, const Json& layout) {
    // The file is chosen before the progress object exists. No choice is reported as a failed
    // result rather than an exception, so the caller needs just one way to show outcomes.
    const std::optional<QString> path = generator_->choose_report_file(type, project);
    if (!path)
        return ReportGenerationResult::failed(QStringLiteral("No file path selected"));
    // Has to stay alive while the generator works. It is destroyed on return, before the caller
    // opens its outcome dialog.
    ReportProgress progress(parent_, *generator_, 1);
    progress.begin_file(report_name(type), *path);
    return generator_->generate_report_of_type(type, project, zones, layout, path);
}

bool ReportMenuHelper::run_batch(const QList<ReportType>& types) {
    // Asked before any data is read, so the copies taken below already reflect a save made here.
    if (!unsaved_changes_handled())
        return false;
    Json project;
    Json zones;
    if (!basic_data(project, zones))
        return false;
    const Json layout = types.contains(ReportType::Speaker)
                            ? speaker_layout().value_or(Json::object())
                            : Json(nullptr);
    // Every file is chosen before the first one is written, so cancelling
    // any of the save dialogs leaves the whole batch unwritten.
    QStringList paths;
    // Paths are added in the order of the types, so paths[i] belongs to types[i]; the writing loop
    // depends on that.
    for (const ReportType type : types) {
        const std::optional<QString> path = generator_->choose_report_file(type, project);
        if (!path)
            return false;
        paths << *path;
    }
    BatchReportResult batch;
    // The summary quotes this number, as in "Generated 1 out of 3", and it includes reports that a
    // cancel prevented.
    batch.total_requested = static_cast<int>(types.size());
    {
        // The inner block ends the progress object before the results dialog opens.
        ReportProgress progress(parent_, *generator_, static_cast<int>(types.size()));
        for (qsizetype i = 0; i < types.size(); ++i) {
            // False means the user cancelled. The current type and all later ones are recorded as
            // not written: with three types and a cancel at i = 1, entries 1 and 2 get that
            // outcome while file 0 stays on disk. Recording them keeps every requested type in the
            // summary.
            if (!progress.begin_file(report_name(types[i]), paths[i])) {
                for (qsizetype rest = i; rest < types.size(); ++rest)
                    batch.record(report_type_name(types[rest]),
                                 ReportGenerationResult::failed(NOT_WRITTEN));
                break;
            }
            // A failed result does not stop the loop; it is recorded and the next type follows. An
            // exception, however, leaves the whole batch for guarded() and no summary is shown.
            batch.record(
                report_type_name(types[i]),
                generator_->generate_report_of_type(types[i], project, zones, layout, paths[i]));
        }
    }
    return show_batch_results(batch);
}

bool ReportMenuHelper::generate_all_reports() {
    return guarded(QStringLiteral("reports"), [this] {
        if (!project_open())
            return false;
        // The project report is always part of the batch and the others join if their data allows.
        // With the layout {"A": {}} and zones without validation errors, the list becomes Project,
        // Material.
        QList<ReportType> types{ReportType::Project};
        if (has_speakers(speaker_layout().value_or(Json::object())))
            types << ReportType::Speaker;
        // Only errors keep the material list out. Warnings are not shown here, unlike in the
        // single flow, where the user has to confirm them.
        if (!validator_.validate_material_list_data(zones_data().value_or(Json::object()))
                 .has_errors())
            types << ReportType::Material;
        // This is only a notice; the batch still runs with the project report alone.
        if (types.size() == 1)
            AlertDialog::show_warning(parent_, QStringLiteral("Limited Reports"),
                                      QStringLiteral("Only project report can be generated. Add "
                                                     "speakers and materials for more reports."));
        return run_batch(types);
    });
}

bool ReportMenuHelper::generate_custom_report_package() {
    return guarded(QStringLiteral("custom report package"), [this] {
        if (!project_open())
            return false;
        // The two flags are worked out with the same tests that generate_all_reports() uses, so
        // both batch entries agree on which data is sufficient.
        ReportSelectionDialog dialog(
            has_speakers(speaker_layout().value_or(Json::object())),
            !validator_.validate_material_list_data(zones_data().value_or(Json::object()))
                 .has_errors(),
            parent_);
        if (DialogResponder::run(dialog) != QDialog::Accepted)
            return false;
        const QList<ReportType> types = dialog.selected_types();
        // Accepting with nothing selected ends quietly, which also keeps an empty list away from
        // run_batch().
        if (types.isEmpty())
            return false;
        return run_batch(types);
    });
}

// Tests the outcomes from best to worst, and the order matters: the cancelled case has to be
// recognised before the failure texts, or a plain cancel would be shown as an error.
bool ReportMenuHelper::show_batch_results(const BatchReportResult& batch) const {
    if (batch.is_complete_success()) {
        AlertDialog::show_info(
            parent_, QStringLiteral("Success"),
            QStringLiteral("All %1 reports generated successfully!").arg(batch.total_requested));
        return true;
    }
    const auto& results = batch.results();
    // Counts as cancelled only if every entry carries the NOT_WRITTEN text. If the first report
    // really failed and the user then cancelled the rest, that first entry differs and the
    // detailed error below is shown instead. An entry without a message never equals the text.
    if (batch.successful == 0 && std::all_of(results.begin(), results.end(), [](const auto& entry) {
            return entry.second.error_message == NOT_WRITTEN;
        })) {
        AlertDialog::show_info(parent_, QStringLiteral("Cancelled"),
                               QStringLiteral("No reports were written."));
        return false;
    }
    QStringList lines;
    for (const auto& [type, result] : results) {
        if (result.success)
            lines << QStringLiteral("\u2713 %1 report: %2")
                         .arg(capitalised(type), result.file_path.value_or(QString()));
        else
            lines << QStringLiteral("\u2717 %1 report: %2")
                         .arg(capitalised(type), result.error_message.value_or(QString()));
    }
    if (batch.is_partial_success()) {
        // The details are inserted last, because each arg() call searches the text built so far: a
        // file path containing "%1" would otherwise be altered by a later call.
        AlertDialog::show_warning(parent_, QStringLiteral("Partial Success"),
                                  QStringLiteral("Generated %1 out of %2 reports successfully.\n\n"
                                                 "Details:\n%3")
                                      .arg(batch.successful)
                                      .arg(batch.total_requested)
                                      .arg(lines.join(QLatin1Char('\n'))));
    } else {
        AlertDialog::show_error(parent_, QStringLiteral("Error"),
                                QStringLiteral("Failed to generate any reports (%1 failures).\n\n"
                                               "Errors:\n%2")
                                    .arg(batch.failed)
                                    .arg(lines.join(QLatin1Char('\n'))));
    }
    // Partial success ends here too, so true is reserved for a complete batch.
    return false;
}

// --- settings ---------------------------------------------------------------------------

void ReportMenuHelper::set_reports_directory_dialog() {
    const QString folder = FileChooser::get_existing_directory(
        parent_, QStringLiteral("Select Reports Directory"), generator_->get_reports_directory());
    // An empty folder means nothing was chosen, and the directory set earlier stays in use.
    if (folder.isEmpty())
        return;
    generator_->set_reports_directory(folder);
    AlertDialog::show_info(parent_, QStringLiteral("Success"),
                           QStringLiteral("Reports directory set to: %1").arg(folder));
}

// Joining puts one line break between neighbours, so each empty string shows up as a blank line,
// including the one at the top. Folder and formats are read from the generator at each call, so a
// replaced generator or a new folder appears the next time the dialog opens.
QString ReportMenuHelper::settings_text() const {
    const QString folder = generator_->get_reports_directory();
    return QStringList{QString(),
                       QStringLiteral("Current Report Settings:"),
                       QString(),
                       QStringLiteral("Reports Directory: %1")
                           .arg(folder.isEmpty() ? QStringLiteral("Not set") : folder),
                       QString(),
                       QStringLiteral("Available Formats: %1")
                           .arg(generator_->get_available_formats().join(QStringLiteral(", "))),
                       QString(),
                       visual_reports_ ? QStringLiteral("Visual Reports: Available")
                                       : QStringLiteral("Visual Reports: Not available"),
                       QString(),
                       QStringLiteral("Report Types:"),
                       QStringLiteral("\u2022 Project Report - Comprehensive project overview"),
                       QStringLiteral("\u2022 Speaker Report - Detailed speaker placement "
                                      "analysis  "),
                       QStringLiteral("\u2022 Material List - CSV list for ordering/inventory"),
                       QStringLiteral("\u2022 Batch Operations - Generate multiple reports at "
                                      "once")}
        .join(QLatin1Char('\n'));
}

void ReportMenuHelper::show_current_settings() {
    // Lives on the stack and owns its label and buttons as children, so everything is freed on
    // return; the dialog has to be run to its end inside this method.
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Report Settings"));
    dialog.setModal(true);
    dialog.resize(400, 300);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(settings_text(), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    DialogResponder::run(dialog);
}

} // namespace divuzez
