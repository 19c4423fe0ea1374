#pragma once

#include "core/reports/batch_report_result.h"
#include "core/reports/csv_report_formatter.h"
#include "core/reports/html_report_formatter.h"
#include "core/reports/report_config.h"
#include "core/reports/report_data.h"
#include "core/reports/report_generation_result.h"
#include "core/reports/report_type.h"
#include "core/reports/text_report_formatter.h"
#include "core/support/logger.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace divuzez {

class Storage;

// What the generator asks when it needs a target file: the dialog title, the
// suggested full path and the file filters joined by ";;".
struct ReportFileRequest {
    QString title;
    QString suggested_path;
    QString filters;
};

// Chooses the target file of a report: the save-file dialog in the
// application, a fixed path on the command line, a double in tests. Nothing
// (or empty text) means the user cancelled.
using ReportFileChooser = std::function<std::optional<QString>(const ReportFileRequest&)>;
// Shows an unexpected failure to the user (title, message).
using ReportErrorNotifier = std::function<void(const QString&, const QString&)>;
// Makes the PDF format, which prints the given HTML format's page.
using PdfFormatterFactory =
    std::function<std::shared_ptr<BaseReportFormatter>(std::shared_ptr<HTMLReportFormatter>)>;

// Turns project data into report files. It keeps a registry of formats by
// file extension (".html", ".txt", ".pdf", ".csv"), asks for the target file
// when none is given, and picks the format by the extension of that file.
// Nothing here throws: failures come back as failed results.
class ReportGenerator {
public:
    // Without a PDF factory the registry has no ".pdf" entry (the PDF format
    // lives with the widgets); without a chooser every report that has no
    // path fails with "No file path selected".
    explicit ReportGenerator(const Storage* storage = nullptr,
                             const PdfFormatterFactory& pdf_factory = {});

    void set_file_chooser(ReportFileChooser chooser) { file_chooser_ = std::move(chooser); }
    // Set only when there is a window to show errors over.
    void set_error_notifier(ReportErrorNotifier notifier) { error_notifier_ = std::move(notifier); }

    ReportGenerationResult generate_project_report(const Json& project_data, const Json& zones_data,
                                                   const std::optional<QString>& file_path = {});
    // Without zones data the project's `zones_data` is used; the obstructions
    // are always the project's stored `obstruction_layout`.
    ReportGenerationResult generate_speaker_report(const Json& project_data,
                                                   const Json& speaker_layout,
                                                   const std::optional<Json>& zones_data = {},
                                                   const std::optional<QString>& file_path = {});
    // With the project and its speaker layout, the list adds the chosen
    // amplifiers and the speaker cable per gauge.
    ReportGenerationResult generate_material_list(const Json& zones_data,
                                                  const std::optional<QString>& file_path = {},
                                                  const Json& project_data = Json::object(),
                                                  const Json& speaker_layout = nullptr);
    // One report by type; without a path the user is asked for one. A
    // speaker report without speakers fails.
    ReportGenerationResult generate_report_of_type(ReportType report_type, const Json& project_data,
                                                   const Json& zones_data,
                                                   const Json& speaker_layout,
                                                   const std::optional<QString>& file_path = {});
    // Asks for the target file of one report type, as that report would;
    // nothing when the user cancels.
    std::optional<QString> choose_report_file(ReportType report_type,
                                              const Json& project_data) const;
    // Report types by name ("project", "speaker", "material"), each asking
    // for its own file, in the given order; any other name fails.
    BatchReportResult generate_batch_reports(const QStringList& report_types,
                                             const Json& project_data, const Json& zones_data,
                                             const Json& speaker_layout = nullptr);

    // Puts the visual HTML format in place of the plain one, at the same
    // position of the registry. The PDF format keeps printing the plain page.
    void add_visual_formatter(std::shared_ptr<HTMLReportFormatter> visual_formatter);

    QStringList get_available_formats() const;
    // Extension -> format name, in registry order.
    std::vector<std::pair<QString, QString>> get_available_format_names() const;
    // The registered format for an extension such as ".pdf", or null.
    std::shared_ptr<BaseReportFormatter> formatter_for(const QString& extension) const;

    QString get_reports_directory() const { return reports_directory_; }
    // For this generator only; not stored anywhere.
    void set_reports_directory(const QString& path) { reports_directory_ = path; }

    void clear_cache();

    // Handed to every report's options (see ReportConfig::on_progress); empty
    // to stop.
    void set_progress_hook(std::function<void()> hook) { progress_hook_ = std::move(hook); }

    // "{cleaned name}_{report_type}", "{report_type}_{id}" or the report type;
    // without extension.
    QString default_report_filename(const Json& project_data, const QString& report_type) const;
    // Writes one report with the format of the path's extension; an unknown
    // extension becomes ".txt" with the text format. The format gets
    // `data.design_only()`: speakers and obstructions of deleted zones are
    // not part of any report.
    ReportGenerationResult write_report_file(const ReportData& data, const QString& file_path,
                                             const std::optional<ReportConfig>& config);

private:
    std::optional<QString> choose_file(const Json& project_data, const QString& report_type,
                                       const QString& default_extension) const;
    // Runs one report kind, turning anything unexpected into a failed result
    // (and an error message when a notifier is set).
    ReportGenerationResult guarded(const char* kind,
                                   const std::function<ReportGenerationResult()>& run);
    static QString default_reports_directory(const Logger& log);

    Logger log_;
    std::shared_ptr<HTMLReportFormatter> html_formatter_;
    std::shared_ptr<TextReportFormatter> text_formatter_;
    std::shared_ptr<CSVReportFormatter> csv_formatter_;
    std::vector<std::pair<QString, std::shared_ptr<BaseReportFormatter>>> formatters_;
    QString reports_directory_;
    ReportFileChooser file_chooser_;
    ReportErrorNotifier error_notifier_;
    std::function<void()> progress_hook_;
};

} // namespace divuzez
