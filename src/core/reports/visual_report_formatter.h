#pragma once

#include "core/reports/html_report_formatter.h"

#include <QImage>
#include <functional>
#include <optional>

class QPixmap;

namespace divuzez {

class CircuitRenderer;
class ScaleManager;

// Where the visual report's pictures are drawn from: the project's scale and,
// when one is loaded, its floor plan.
struct ReportPictureSource {
    const ScaleManager* scale_manager = nullptr;
    std::function<const QPixmap*()> floor_plan;
};

// The HTML report with pictures: for speaker reports an overview of zone
// thumbnails and, per zone, a snapshot with its speakers and obstructions, a
// properties block, the predicted sound level figures and the spacing
// analysis; pictures are embedded as PNG data URLs so the file stays
// self-contained. Reports without speakers come out as the zones form under
// this report's title.
class VisualReportFormatter : public HTMLReportFormatter {
public:
    static constexpr int SNAPSHOT_WIDTH = 1400;
    static constexpr int SNAPSHOT_HEIGHT = 1000;

    // Without a picture source the report is written without pictures.
    explicit VisualReportFormatter(std::optional<ReportPictureSource> pictures = std::nullopt,
                                   Logger logger = nullptr);

    ReportGenerationResult generate(const ReportData& data, const QString& file_path,
                                    const std::optional<ReportConfig>& config = {}) override;
    QString format_name() const override { return QStringLiteral("Visual HTML Report"); }

protected:
    QString page_title(const ReportData& data) const override;
    QString style_sheet() const override;
    void write_main_sections(QString& out, const ReportData& data,
                             const ReportConfig& config) const override;

private:
    void write_thumbnail_grid(QString& out, const ReportData& data) const;
    void write_visual_zone_analysis(QString& out, const ReportData& data,
                                    const ReportConfig& config) const;
    void write_zone_properties(QString& out, const Json& zone) const;
    // The zone's predicted level figures (see SplRenderer), or why there
    // are none.
    void write_sound_level(QString& out, const Json& zone, const Json& speakers) const;
    // The zone's picture, with its speaker lines (routes, labels, head end)
    // drawn over it when it has any.
    QImage zone_snapshot(const Json& zone, const Json& speakers, const Json& obstructions,
                         const CircuitRenderer& lines) const;
    const QPixmap* floor_plan() const;

    std::optional<ReportPictureSource> pictures_;
};

} // namespace divuzez
