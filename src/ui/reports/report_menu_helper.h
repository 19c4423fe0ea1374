#pragma once

#include "core/reports/report_type.h"
#include "core/reports/report_validator.h"
#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace divuzez {

class ProjectManager;
class ReportGenerator;
struct BatchReportResult;
struct ReportGenerationResult;

// Where a report menu takes the live project from. Each source may be
// empty; the open document's stored sections stand in for a missing one.
struct ReportSources {
    // The zones as the zones page shows them, in the report's form.
    std::function<std::optional<Json>()> live_zones;
    // The speaker layout as the plotter holds it.
    std::function<std::optional<Json>()> live_speaker_layout;
    // Saves the whole project as File > Save does; true on success.
    std::function<bool()> save_project;
};

// One Reports menu (zones toolbar, plotter toolbar, menu bar): it gathers the
// live project, checks it, asks about unsaved changes, has its generator
// write the reports and tells the user the outcome. Nothing is written before
// every question has been answered.
class ReportMenuHelper : public QObject {
    Q_OBJECT

public:
    ReportMenuHelper(QWidget* parent, ProjectManager& project_manager, ReportSources sources,
                     bool visual_reports = false);
    ~ReportMenuHelper() override;

    // The generator this menu writes with; the owner may hand over a shared one.
    ReportGenerator& generator() const { return *generator_; }
    void set_report_generator(std::shared_ptr<ReportGenerator> generator);
    void set_sources(ReportSources sources) { sources_ = std::move(sources); }
    const ReportSources& sources() const { return sources_; }

    // A new "Reports" menu; added to `menu_bar` when one is given.
    QMenu* create_report_menu(QWidget* menu_bar = nullptr);
    // Puts the report commands into an existing menu.
    void fill_menu(QMenu* menu);

    bool generate_project_report();
    bool generate_speaker_report();
    bool generate_material_list();
    bool generate_all_reports();
    bool generate_custom_report_package();
    void set_reports_directory_dialog();
    void show_current_settings();
    QString settings_text() const;

private:
    std::optional<Json> project_data() const;
    std::optional<Json> zones_data() const;
    std::optional<Json> speaker_layout() const;
    bool project_open() const;
    bool basic_data(Json& project, Json& zones) const;
    bool passes_checks(const ReportValidation& findings, const QString& report_name) const;
    bool unsaved_changes_handled() const;
    bool show_outcome(const ReportGenerationResult& result, const QString& success_text,
                      const QString& kind) const;
    bool show_batch_results(const BatchReportResult& batch) const;
    // Asks for the report's file, then writes it under the busy indicator.
    ReportGenerationResult write_report(ReportType type, const Json& project, const Json& zones,
                                        const Json& layout);
    bool run_batch(const QList<ReportType>& types);
    bool guarded(const QString& kind, const std::function<bool()>& flow) const;

    QWidget* parent_;
    ProjectManager& project_manager_;
    ReportSources sources_;
    bool visual_reports_;
    std::shared_ptr<ReportGenerator> generator_;
    ReportValidator validator_;
    QPointer<QMenu> report_menu_;
    Logger log_;
};

} // namespace divuzez
