#pragma once

#include "core/reports/base_report_formatter.h"
#include "core/reports/spacing_summary.h"

namespace divuzez {

// The self-contained HTML report (".html") with its embedded style sheet, in
// a speaker form and a zones form. It is also the page the PDF report prints,
// and the visual report extends it through the protected building blocks.
// Every value taken from the report data is escaped.
class HTMLReportFormatter : public BaseReportFormatter {
public:
    explicit HTMLReportFormatter(Logger logger = nullptr);

    ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                    const std::optional<ReportConfig>& config = {}) override;

    QString file_extension() const override { return QStringLiteral(".html"); }
    QString file_filter() const override { return QStringLiteral("HTML Files (*.html)"); }
    QString format_name() const override { return QStringLiteral("HTML Report"); }

    // The whole page.
    QString render(const ReportData& data, const ReportConfig& config) const;
    // The page cut into documents of at most `rows_per_part` speaker rows
    // (counted over all zones), for a printer whose memory grows with the
    // document. Each part is a page of its own with the head and style
    // sheet; a speaker table cut between parts goes on with its heading row.
    QStringList render_parts(const ReportData& data, const ReportConfig& config,
                             int rows_per_part) const;

protected:
    HTMLReportFormatter(Logger logger, const std::string& class_name);

    // Hooks of the page: its title, its style sheet and the sections between
    // the system requirements and the summary card (step 6 of the page).
    virtual QString page_title(const ReportData& data) const;
    virtual QString style_sheet() const;
    virtual void write_main_sections(QString& out, const ReportData& data,
                                     const ReportConfig& config) const;

    // Building blocks, in page order.
    void write_head(QString& out, const ReportData& data) const;
    void write_title_block(QString& out, const ReportData& data) const;
    void write_project_overview(QString& out, const Json& project) const;
    void write_client_information(QString& out, const Json& project) const;
    void write_system_requirements(QString& out, const Json& project) const;
    void write_zone_configuration(QString& out, const ReportData& data) const;
    void write_speaker_summary_table(QString& out, const ReportData& data) const;
    void write_detailed_zone_analysis(QString& out, const ReportData& data) const;
    void write_speaker_table(QString& out, const Json& speakers) const;
    void write_spacing_block(QString& out, const std::optional<SpacingSummary>& spacing) const;
    // The circuit and amplifier schedules and the cable per gauge, when the
    // project has circuits.
    void write_circuit_schedule(QString& out, const ReportData& data) const;
    void write_summary_card(QString& out, const ReportData& data) const;
    void write_recommendations(QString& out, const ReportData& data) const;
    void write_closing(QString& out) const;

    // The colour class of a speaker type: ceiling-speakers, pendant-speakers,
    // surface-speakers, or "{type in lower case, spaces as hyphens}-speakers".
    static QString speaker_type_class(const QString& type);
    // A zone's name, or "Zone {fallback}".
    static QString zone_name(const Json& zone, const QString& fallback);

private:
    // Only while render_parts runs: the rows a part may hold (0: one page)
    // and the rows written into the current part.
    mutable int part_rows_ = 0;
    mutable int rows_in_part_ = 0;
};

// The embedded style sheet of the HTML report.
QString html_report_style_sheet();

} // namespace divuzez
