/*
 * Produces report files from project JSON: it settles the target path, picks a formatter by that
 * path's extension and turns standard exceptions into failed results. The method for each report
 * kind runs its work inside guarded, asks choose_report_file for a path when none is given, fills
 * a ReportData and hands it to write_report_file, which calls the formatter. Batches reach the
 * same methods through generate_report_of_type. The formatters_ list built in the constructor
 * serves the lookup, the format listings and the dialog filters, so its order shows in the last
 * two.
 */
#include "core/reports/report_generator.h"

#include "core/circuits/circuit_plan.h"
#include "core/persistence/storage.h"
#include "core/reports/report_fields.h"
#include "core/support/app_paths.h"
#include "core/support/formatting.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <stdexcept>

namespace divuzez {

namespace {

// Everything but letters and digits of any script, spaces, underscores and
// hyphens becomes an underscore, so the text can be part of a file name.
QString file_name_safe(const QString& text) {
    // Working in UTF-32 lets a character outside the basic plane be judged as one letter instead
    // of two surrogate halves, which would each turn into an underscore. "Hall: A/B" becomes
    // "Hall_ A_B".
    std::u32string out;
    for (const char32_t c : text.toStdU32String()) {
        const bool keep = QChar::isLetterOrNumber(c) || c == U' ' || c == U'_' || c == U'-';
        out += keep ? c : U'_';
    }
    return QString::fromStdU32String(out);
}

// The extension of a path, dot included, as a file name's last dot gives it
// (a name that only starts with a dot has none).
QString extension_of(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Leading dots are counted first so that they cannot open an extension. For ".html" start is 1
    // and the last dot is at 0, so the result is empty; "plan.v2.pdf" gives ".pdf"; a name without
    // a dot gives -1 and also an empty result.
    qsizetype start = 0;
    while (start < name.size() && name[start] == '.')
        ++start;
    const qsizetype dot = name.lastIndexOf('.');
    return dot >= start ? name.mid(dot) : QString();
}

// A report the batch cannot make: an unknown type name, or a speaker report
// without speakers.
ReportGenerationResult unknown_report(const QString& type_name) {
    return ReportGenerationResult::failed(
        QStringLiteral("Unknown report type or missing data: %1").arg(type_name));
}

} // namespace

// The three built-in formatters are made in the initialiser list because the PDF factory below
// needs html_formatter_ to exist. The registry shares ownership of the same objects.
ReportGenerator::ReportGenerator(const Storage* storage, const PdfFormatterFactory& pdf_factory)
    : log_(get_logger("report_generator")),
      html_formatter_(std::make_shared<HTMLReportFormatter>()),
      text_formatter_(std::make_shared<TextReportFormatter>()),
      csv_formatter_(std::make_shared<CSVReportFormatter>()) {
    // This order is what users see in the format lists and in the save dialog, so a new format
    // should be placed with that in mind.
    formatters_.emplace_back(QStringLiteral(".html"), html_formatter_);
    formatters_.emplace_back(QStringLiteral(".txt"), text_formatter_);
    if (pdf_factory) {
        // A factory may return null, in which case ".pdf" stays unregistered just as it does
        // without a factory.
        if (auto pdf = pdf_factory(html_formatter_))
            formatters_.emplace_back(QStringLiteral(".pdf"), std::move(pdf));
    }
    formatters_.emplace_back(QStringLiteral(".csv"), csv_formatter_);

    // The default is settled first, which also creates its folder. The stored directory replaces
    // it only if it exists right now, so a folder that was deleted or sits on a missing drive
    // leaves the default in use.
    reports_directory_ = default_reports_directory(log_);
    if (storage) {
        const QString stored = storage->get_reports_dir();
        if (!stored.isEmpty() && QFileInfo(stored).isDir())
            reports_directory_ = stored;
    }
}

QString ReportGenerator::default_reports_directory(const Logger& log) {
    const QString home = app_paths::home_dir();
    const QString folder = QDir(home).filePath(QStringLiteral("Documents/Zariduvi Reports"));
    // mkpath also succeeds when the folder already exists, so the home directory is used only when
    // the folder really cannot be made.
    if (QDir().mkpath(folder))
        return folder;
    LOG_WARNING(log, "Could not create default reports directory: cannot create {}", folder);
    return home;
}

void ReportGenerator::add_visual_formatter(std::shared_ptr<HTMLReportFormatter> visual_formatter) {
    if (!visual_formatter)
        return;
    // The loop binds by reference because the assignment must change the registry entry itself.
    // The html_formatter_ member is left as it was.
    for (auto& [extension, formatter] : formatters_) {
        if (extension == QLatin1String(".html")) {
            formatter = std::move(visual_formatter);
            return;
        }
    }
}

QStringList ReportGenerator::get_available_formats() const {
    QStringList extensions;
    for (const auto& [extension, formatter] : formatters_)
        extensions << extension;
    return extensions;
}

std::vector<std::pair<QString, QString>> ReportGenerator::get_available_format_names() const {
    std::vector<std::pair<QString, QString>> names;
    for (const auto& [extension, formatter] : formatters_)
        names.emplace_back(extension, formatter->format_name());
    return names;
}

// The comparison is exact: the extension needs its dot and lower case, so callers with a user's
// path must lower it first, as write_report_file does.
std::shared_ptr<BaseReportFormatter>
ReportGenerator::formatter_for(const QString& extension) const {
    for (const auto& [registered, formatter] : formatters_) {
        if (registered == extension)
            return formatter;
    }
    return nullptr;
}

void ReportGenerator::clear_cache() {
    for (const auto& [extension, formatter] : formatters_)
        formatter->clear_cache();
}

// The project name wins over the id. With the type "Speaker_Report", the name "Hall A" gives "Hall
// A_Speaker_Report"; a project with no usable name and the id "a/3" gives "Speaker_Report_a_3".
QString ReportGenerator::default_report_filename(const Json& project_data,
                                                 const QString& report_type) const {
    const Json* name = report_fields::find(project_data, "name");
    if (name && format::truthy(*name)) {
        // Only the name is cut to 50 characters; the report type is appended afterwards, so it
        // stays whole however long the name is.
        const QString cleaned =
            format::first_characters(file_name_safe(format::value_text(*name)), 50);
        return cleaned + '_' + report_type;
    }
    // Ids are numbers; anything else is made safe as a name would be.
    if (const Json* id = report_fields::find(project_data, "id"))
        return report_type + '_' + file_name_safe(format::value_text(*id));
    return report_type;
}

// Builds the dialog request and passes it to the chooser. A missing chooser, a cancelled dialog
// and an empty answer all come back as nothing, so callers have a single case to handle.
std::optional<QString> ReportGenerator::choose_file(const Json& project_data,
                                                    const QString& report_type,
                                                    const QString& default_extension) const {
    ReportFileRequest request;
    // The replacement works on a copy because report_type is needed with its underscores for the
    // file name below: "Project_Report" gives the title "Save Project Report".
    request.title = QStringLiteral("Save ") + QString(report_type).replace('_', ' ');
    request.suggested_path =
        QDir(reports_directory_)
            .filePath(default_report_filename(project_data, report_type) + default_extension);
    QStringList filters;
    // The filter of the default extension goes first, and the loop then leaves that extension out
    // so it is not listed twice. For ".csv" the order is csv, html, txt, then pdf if registered,
    // then all files.
    if (const auto preferred = formatter_for(default_extension))
        filters << preferred->file_filter();
    for (const auto& [extension, formatter] : formatters_) {
        if (extension != default_extension)
            filters << formatter->file_filter();
    }
    filters << QStringLiteral("All Files (*)");
    request.filters = filters.join(QStringLiteral(";;"));

    // Calling an empty std::function would throw, so the missing chooser is handled here as if the
    // user had cancelled.
    if (!file_chooser_)
        return std::nullopt;
    std::optional<QString> chosen = file_chooser_(request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> ReportGenerator::choose_report_file(ReportType report_type,
                                                           const Json& project_data) const {
    switch (report_type) {
    case ReportType::Project:
        return choose_file(project_data, QStringLiteral("Project_Report"), QStringLiteral(".html"));
    case ReportType::Speaker:
        return choose_file(project_data, QStringLiteral("Speaker_Report"), QStringLiteral(".html"));
    case ReportType::Material:
        // The material list is named after no project.
        return choose_file(Json::object(), QStringLiteral("Material_List"), QStringLiteral(".csv"));
    }
    return std::nullopt;
}

// Exceptions stop here and become a failed result with its own wording. The guarded wrapper around
// the callers therefore sees a normal return, and the error notifier is not called for them.
ReportGenerationResult
ReportGenerator::write_report_file(const ReportData& data, const QString& file_path,
                                   const std::optional<ReportConfig>& config) {
    try {
        QString path = file_path;
        // A bare file name resolves against the current directory. The folder must exist before
        // the formatter runs, and mkpath creates missing parents as well.
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create folder " + folder.toStdString());
        const QString extension = extension_of(path);
        // Only the lookup key is lowered; the path keeps its spelling, so "Plan.PDF" uses the PDF
        // format and is still written as "Plan.PDF".
        std::shared_ptr<BaseReportFormatter> formatter = formatter_for(extension.toLower());
        if (!formatter) {
            // With no matching format the old extension is removed and ".txt" takes its place:
            // "plan.doc" becomes "plan.txt". A path without an extension loses nothing, so "plan"
            // also becomes "plan.txt".
            formatter = text_formatter_;
            path.chop(extension.size());
            path += QStringLiteral(".txt");
        }
        // The caller's options are const, so the hook is set on a copy. When a hook exists but no
        // options were passed, default options are created to carry it; without a hook the
        // formatter still receives nothing.
        std::optional<ReportConfig> settings = config;
        if (progress_hook_) {
            if (!settings)
                settings = ReportConfig{};
            settings->on_progress = progress_hook_;
        }
        ReportGenerationResult result = formatter->generate(data.design_only(), path, settings);
        if (result.success)
            LOG_INFO(log_, "Report generated successfully: {}", path);
        return result;
    } catch (const std::exception& e) {
        // Users and scripts know this error by its established wording.
        const QString message = QStringLiteral("Error in _generate_report: %1").arg(e.what());
        LOG_ERROR(log_, "{}", message);
        return ReportGenerationResult::failed(message);
    }
}

// Runs the work and turns a std::exception into a log entry, a notification if a notifier is set,
// and a failed result. A result that merely says it failed passes through unchanged, without a
// notification. The kind is inserted into all three messages, so it has to read well after
// "generating".
ReportGenerationResult
ReportGenerator::guarded(const char* kind, const std::function<ReportGenerationResult()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        LOG_ERROR(log_, "Error generating {}: {}", kind, error);
        if (error_notifier_)
            error_notifier_(QStringLiteral("Error"),
                            QStringLiteral("Failed to generate %1: %2").arg(kind, error));
        return ReportGenerationResult::failed(
            QStringLiteral("Error generating %1: %2").arg(kind, error));
    }
}

ReportGenerationResult
ReportGenerator::generate_project_report(const Json& project_data, const Json& zones_data,
                                         const std::optional<QString>& file_path) {
    // Capturing by reference is sound because guarded runs the lambda before it returns, while the
    // arguments are still alive.
    return guarded("project report", [&] {
        const auto path =
            file_path ? file_path : choose_report_file(ReportType::Project, project_data);
        if (!path)
            return ReportGenerationResult::failed(QStringLiteral("No file path selected"));
        ReportData data;
        data.project_data = project_data;
        data.zones_data = zones_data;
        return write_report_file(data, *path, std::nullopt);
    });
}

ReportGenerationResult
ReportGenerator::generate_speaker_report(const Json& project_data, const Json& speaker_layout,
                                         const std::optional<Json>& zones_data,
                                         const std::optional<QString>& file_path) {
    return guarded("speaker report", [&] {
        const auto path =
            file_path ? file_path : choose_report_file(ReportType::Speaker, project_data);
        if (!path)
            return ReportGenerationResult::failed(QStringLiteral("No file path selected"));
        // Returns a copy of a stored project section, so the report data does not depend on the
        // project's lifetime. A missing section becomes an empty object instead of null.
        const auto stored = [&](std::string_view key) {
            const Json* section = report_fields::find(project_data, key);
            return section ? *section : Json::object();
        };
        ReportData data;
        data.project_data = project_data;
        // Zones data passed by the caller wins over the stored section even when it is empty; only
        // an absent optional falls back to the project.
        data.zones_data = zones_data ? *zones_data : stored("zones_data");
        data.speaker_layout = speaker_layout;
        data.obstruction_layout = stored("obstruction_layout");
        ReportConfig config;
        // This report asks for its pictures explicitly, while the other two kinds pass no options
        // and leave the choice to the formatter.
        config.include_thumbnails = true;
        config.include_snapshots = true;
        config.high_resolution = true;
        return write_report_file(data, *path, config);
    });
}

ReportGenerationResult
ReportGenerator::generate_material_list(const Json& zones_data,
                                        const std::optional<QString>& file_path,
                                        const Json& project_data, const Json& speaker_layout) {
    return guarded("material list", [&] {
        // The list is built with an empty project, so the project's own fields do not reach the
        // formatter through project_data.
        const Json no_project = Json::object();
        const auto path =
            file_path ? file_path : choose_report_file(ReportType::Material, no_project);
        if (!path)
            return ReportGenerationResult::failed(QStringLiteral("No file path selected"));
        ReportData data;
        data.project_data = no_project;
        data.zones_data = zones_data;
        // Only the circuit plan keys are taken over from the project. The object and contains
        // tests come first because reading a missing key from a const JSON object is undefined.
        for (const std::string& key : CircuitPlan::keys()) {
            if (project_data.is_object() && project_data.contains(key))
                data.speaker_lines[key] = project_data[key];
        }
        data.speaker_layout = speaker_layout;
        return write_report_file(data, *path, std::nullopt);
    });
}

ReportGenerationResult
ReportGenerator::generate_report_of_type(ReportType report_type, const Json& project_data,
                                         const Json& zones_data, const Json& speaker_layout,
                                         const std::optional<QString>& file_path) {
    // JSON null, a value of another type and an empty map all count as no speakers. Only the
    // speaker report is refused for that; the material list accepts any layout.
    const bool has_layout = speaker_layout.is_object() && !speaker_layout.empty();
    try {
        switch (report_type) {
        case ReportType::Project:
            return generate_project_report(project_data, zones_data, file_path);
        case ReportType::Speaker:
            if (!has_layout)
                return unknown_report(report_type_name(report_type));
            // The zones argument always fills the optional here, so on this route the project's
            // stored zones section is not used.
            return generate_speaker_report(project_data, speaker_layout, zones_data, file_path);
        case ReportType::Material:
            return generate_material_list(zones_data, file_path, project_data, speaker_layout);
        }
        // Reached only for a value outside the three enumerators, for instance one cast from an
        // integer.
        return unknown_report(report_type_name(report_type));
    } catch (const std::exception& e) {
        return ReportGenerationResult::failed(QStringLiteral("Error generating %1 report: %2")
                                                  .arg(report_type_name(report_type), e.what()));
    }
}

BatchReportResult ReportGenerator::generate_batch_reports(const QStringList& report_types,
                                                          const Json& project_data,
                                                          const Json& zones_data,
                                                          const Json& speaker_layout) {
    BatchReportResult batch;
    // The total counts the names as given, including duplicates and unknown ones. For "project"
    // and "foo" it is 2, with "foo" recorded as failed.
    batch.total_requested = static_cast<int>(report_types.size());
    // A failed report does not stop the loop: each name gets its own record, and the following
    // reports still run.
    for (const QString& name : report_types) {
        const std::optional<ReportType> type = report_type_from_name(name);
        batch.record(name,
                     type ? generate_report_of_type(*type, project_data, zones_data, speaker_layout)
                          : unknown_report(name));
    }
    return batch;
}

} // namespace divuzez
