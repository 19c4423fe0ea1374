/*
 * Supplies the steps the report formats share: warnings about thin data, totals over the speaker
 * layout and the zones, and the frame that writes a text file. The computations read loosely
 * structured JSON through report_fields and substitute a default for an absent entry. write_report
 * takes the content as a callback, so rendering runs inside its error handling, and a rendering
 * error and a file error end in the same failed result.
 */
#include "core/reports/base_report_formatter.h"

#include "core/reports/number_sum.h"
#include "core/reports/report_fields.h"
#include "core/support/atomic_file.h"
#include "core/support/formatting.h"

#include <exception>

namespace divuzez {

BaseReportFormatter::BaseReportFormatter(Logger logger, const std::string& class_name)
    : logger_(logger ? std::move(logger) : get_logger(class_name)) {}

QStringList BaseReportFormatter::validate_data(const ReportData& data) const {
    QStringList warnings;
    if (report_fields::object_or_empty(data.project_data).empty())
        warnings << QStringLiteral("Project data is empty");
    if (report_fields::object_or_empty(data.zones_data).empty())
        warnings << QStringLiteral("Zones data is empty");
    if (report_fields::zones_of(data.zones_data).empty())
        warnings << QStringLiteral("No zones found in project");
    return warnings;
}

// The type must match exactly, including case. Both keys are set even when their count is 0, so a
// reader can look them up without checking.
Json BaseReportFormatter::count_speaker_types(const Json& speakers) {
    std::int64_t in_ceiling = 0;
    std::int64_t pendant = 0;
    for (const auto& [id, speaker] : report_fields::object_or_empty(speakers).items()) {
        const Json* type = report_fields::find(speaker, "type");
        if (!type || !type->is_string())
            continue;
        const auto& text = type->get_ref<const std::string&>();
        if (text == "In-Ceiling")
            ++in_ceiling;
        else if (text == "Pendant")
            ++pendant;
    }
    Json counts = Json::object();
    counts["In-Ceiling"] = in_ceiling;
    counts["Pendant"] = pendant;
    return counts;
}

Json BaseReportFormatter::calculate_total_power(const Json& speaker_layout) {
    NumberSum total;
    for (const auto& [zone_id, speakers] : report_fields::object_or_empty(speaker_layout).items()) {
        // A speaker without a power entry adds nothing to the sum, which is the same as counting
        // it as 0.
        for (const auto& [id, speaker] : report_fields::object_or_empty(speakers).items()) {
            if (const Json* power = report_fields::find(speaker, "power"))
                total.add(*power);
        }
    }
    return total.value();
}

MaterialSummary BaseReportFormatter::get_material_summary(const Json& zones_data) {
    // Static because quantity_of returns a reference: the default of 1 must outlive the call. The
    // empty array in items_of is static for the same reason.
    static const Json ONE = 1;
    MaterialSummary summary;
    const auto items_of = [](const Json& zone, std::string_view key) -> const Json& {
        static const Json none = Json::array();
        const Json* items = report_fields::find(zone, key);
        // An entry that is present but not an array is treated like a missing one, so the loops
        // below simply find no items.
        return items && items->is_array() ? *items : none;
    };
    const auto quantity_of = [](const Json& item) -> const Json& {
        const Json* quantity = report_fields::find(item, "quantity");
        return quantity ? *quantity : ONE;
    };
    for (const auto& zone : report_fields::zones_of(zones_data)) {
        for (const auto& controller : items_of(zone, "controllers")) {
            summary.controllers.add(report_fields::text_or(controller, "type", "Unknown"),
                                    quantity_of(controller));
        }
        for (const auto& material : items_of(zone, "materials")) {
            QString key = report_fields::text_or(material, "type", "Unknown");
            // Details become part of the key, so the same type with different details stays apart:
            // "Cable" with details "plenum" is totalled as "Cable (plenum)", separately from a
            // plain "Cable".
            const Json* details = report_fields::find(material, "details");
            if (details && format::truthy(*details))
                key += QStringLiteral(" (%1)").arg(format::value_text(*details));
            summary.materials.add(key, quantity_of(material));
        }
    }
    return summary;
}

ReportGenerationResult BaseReportFormatter::write_report(const QString& file_path,
                                                         const QStringList& warnings,
                                                         const std::function<QString()>& render,
                                                         const QString& report_kind,
                                                         const QString& error_kind) const {
    QString error;
    try {
        // The folder has to exist before the file can be written into it. If creating it fails,
        // render is not called and the folder's error is the one reported.
        FileWriteResult written = atomic_file::make_parent_folder(file_path);
        if (written)
            written = atomic_file::write(file_path, render().toUtf8());
        if (written) {
            LOG_INFO(logger_, "{} generated: {}", report_kind, file_path);
            return success_result(file_path, warnings);
        }
        // The log receives the detail of the file error, while the result carries its message.
        LOG_ERROR(logger_, "{} not written: {}", report_kind, written.detail());
        error = written.message();
    } catch (const std::exception& e) {
        // An exception from render arrives here too and continues into the same failure path as a
        // file error.
        error = QString::fromUtf8(e.what());
    }
    const QString message = QStringLiteral("Error generating %1: %2").arg(error_kind, error);
    LOG_ERROR(logger_, "{}", message);
    return failure_result(message, warnings);
}

} // namespace divuzez
