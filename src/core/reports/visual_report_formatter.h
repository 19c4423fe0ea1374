#pragma once

#include "core/reports/html_report_formatter.h"

#include <QImage>
#include <functional>
#include <optional>

namespace divuzez {

class CircuitRenderer;
class FloorPlan;
class ScaleManager;

// Where the visual report's pictures are drawn from: the project's scale and,
// when one is loaded, its floor plan.
struct ReportPictureSource {
    const ScaleManager* scale_manager = nullptr;
    std::function<const FloorPlan*()> floor_plan;
};

// The HTML report with pictures: for speaker reports an overview of zone
// thumbnails and, per zone, a snapshot with its speakers and obstructions, a
// properties block, the predicted sound level figures and the spacing
// analysis; pictures are embedded as PNG data URLs so the file stays
// self-contained. The pictures are drawn one after another and encoded on
// every core while the next are drawn. Reports without speakers come out as
// the zones form under this report's title.
class VisualReportFormatter : public HTMLReportFormatter {
public:
    // Pictures are drawn at the size the page shows them, no larger: a
    // snapshot fills the content width of the page (1,200 px less the
    // paddings and borders around it), a thumbnail the 200 px high box of its
    // grid cell.
    static constexpr int SNAPSHOT_WIDTH = 1098;
    static constexpr int SNAPSHOT_HEIGHT = 784;
    static constexpr int THUMBNAIL_SIZE = 200;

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
    const FloorPlan* floor_plan() const;

    std::optional<ReportPictureSource> pictures_;
};

} // namespace divuzez
