/*
 * Lays out a report as plain text in one of two forms, speaker placement or zones. generate()
 * hands write_report() the validation result and a callback to render(), which builds a TextWriter
 * for one pass over the data. The writer's sections append to one shared string through line(), so
 * the order of calls in write() is the order on the page. The form, read once at construction,
 * decides the title, the middle section, the summary and the recommendations; the other sections
 * run the same code for both.
 */
#include "core/reports/text_report_formatter.h"

#include "core/reports/amplifier_sizing.h"
#include "core/reports/circuit_schedule.h"
#include "core/reports/number_sum.h"
#include "core/reports/project_report_field.h"
#include "core/reports/report_fields.h"
#include "core/reports/speaker_totals.h"
#include "core/support/formatting.h"

#include <QDateTime>
#include <vector>

namespace divuzez {

namespace {

using report_fields::find;
using report_fields::text_or;

// Adjacent literals join into one item and the comma ends it, so a forgotten comma would merge two
// recommendations. The space before a closing quote keeps the words apart where an item is split.
// Items are numbered by their place here.
const char* const SPEAKER_RECOMMENDATIONS[] = {
    "Pre-Installation Verification: Confirm all speaker locations are accessible and comply "
    "with local building codes before installation begins.",
    "Acoustic Testing: After installation, use an SPL meter to verify coverage meets design "
    "requirements at multiple listening positions throughout each zone.",
    "Room Acoustics Assessment: Evaluate the acoustic properties of each space and consider "
    "acoustic treatment if excessive reverberation is present.",
    "Electrical Infrastructure: Ensure 70V wiring is properly sized for power requirements and "
    "use plenum-rated cable where mandated by codes.",
    "System Commissioning: Test each zone independently, verify proper operation of all "
    "speakers, and confirm amplifier tap settings match specifications.",
    "Documentation: Maintain comprehensive records of speaker locations, power settings, wiring "
    "paths, and system configuration.",
    "Regular Maintenance: Schedule periodic inspection and testing to ensure optimal "
    "performance and early detection of issues.",
    "Emergency Integration: Verify system integration with fire alarm and emergency "
    "notification systems as required by local codes.",
};

const char* const ZONE_RECOMMENDATIONS[] = {
    "Zone Planning Review: Verify all zone assignments provide appropriate coverage for "
    "intended use and acoustic requirements.",
    "Equipment Compatibility: Confirm controller compatibility with selected materials and "
    "verify power requirements are within system capacity.",
    "Infrastructure Assessment: Evaluate electrical, network, and mounting infrastructure "
    "requirements before proceeding with detailed design.",
    "Code Compliance: Review local building and fire codes to ensure all planned installations "
    "meet regulatory requirements.",
    "System Integration Planning: Plan integration with existing building systems including "
    "fire alarm, security, and automation systems.",
    "Documentation Standards: Establish documentation requirements for as-built drawings, "
    "system configuration, and maintenance procedures.",
};

QString rule(char c, int count) {
    return QString(count, QLatin1Char(c));
}

// The match is exact and case-sensitive. A missing type, or one that is not a string, counts as
// not pendant; the string check has to come first because get_ref throws on another kind of value.
bool is_pendant(const Json& speaker) {
    const Json* type = find(speaker, "type");
    return type && type->is_string() && type->get_ref<const std::string&>() == "Pendant";
}

// Builds the report line by line; every line ends with a line feed.
class TextWriter {
public:
    // Keeps references into the data instead of copies, so the data must outlive the writer.
    explicit TextWriter(const ReportData& data)
        : data_(data), project_(report_fields::object_or_empty(data.project_data)),
          zones_(report_fields::zones_of(data.zones_data)),
          layout_(report_fields::object_or_empty(data.speaker_layout)),
          speaker_form_(data.speaker_form()) {}

    // Meant for one call per writer: the text is appended to and not cleared, so a second call
    // would return the report twice over.
    QString write() {
        header();
        project_overview();
        client_information();
        system_requirements();
        if (speaker_form_)
            speaker_zones();
        else
            zone_configuration();
        summary();
        // Called for both forms; it writes nothing when there is no circuit schedule.
        speaker_lines();
        recommendations();
        return out_;
    }

private:
    void line(const QString& text = QString()) {
        out_ += text;
        out_ += QLatin1Char('\n');
    }
    void lines(const QStringList& texts) {
        for (const QString& text : texts)
            line(text);
    }
    // The title is read as Latin-1, so a character outside that set would come out garbled. Titles
    // with a count in them are written with line() and rule() instead.
    void heading(const char* title) {
        line(QLatin1String(title));
        line(rule('-', 80));
    }
    // An empty list adds no lines, so a label the caller has already written stands alone.
    void bullets(std::string_view key) {
        for (const QString& item : report_fields::list_items(project_, key))
            line(QStringLiteral("  \u2022 ") + item);
    }

    void header() {
        line(rule('=', 80));
        line(speaker_form_ ? QStringLiteral("SPEAKER PLACEMENT REPORT")
                           : QStringLiteral("VUREVIRA ZAVERA REPORT"));
        line(report_fields::field_text(project_, report_fields::PROJECT_NAME).toUpper());
        line(rule('=', 80));
        // The clock is read at each rendering, so two reports from the same data can differ in
        // this line.
        line(QStringLiteral("Generated: ") + QDateTime::currentDateTime().toString());
        line(rule('=', 80));
        line();
    }

    // "Label: value", the value as the field table reads it.
    void field(const report_fields::ProjectReportField& field) {
        line(QLatin1String(field.label) + QStringLiteral(": ") +
             report_fields::field_text(project_, field));
    }

    void project_overview() {
        heading("PROJECT OVERVIEW");
        field(report_fields::PROJECT_NAME);
        field(report_fields::PROJECT_STATUS);
        for (const auto& overview : report_fields::OVERVIEW_FIELDS)
            field(overview);
        for (const auto& date : report_fields::RECORD_DATE_FIELDS)
            field(date);
        line();
        line(QLatin1String(report_fields::PROJECT_DESCRIPTION.label) + ':');
        // The description can be long, so it is wrapped below its label instead of following it on
        // the same line as the other fields do.
        lines(report_fields::wrapped_text(
            report_fields::field_text(project_, report_fields::PROJECT_DESCRIPTION)));
        line();
        line();
    }

    void client_information() {
        heading("CLIENT INFORMATION");
        for (const auto& client : report_fields::CLIENT_FIELDS)
            field(client);
        line();
    }

    void system_requirements() {
        heading("SYSTEM REQUIREMENTS");
        for (const auto& requirement : report_fields::REQUIREMENT_FIELDS) {
            // A list gets its label on a line of its own with one bullet per item below; the other
            // kinds fit the "Label: value" form.
            if (requirement.kind == report_fields::FieldKind::List) {
                line(QLatin1String(requirement.label) + ':');
                bullets(requirement.key);
            } else {
                field(requirement);
            }
            line();
        }
        line(QStringLiteral("Power Requirements:"));
        for (const QString& requirement : report_fields::power_requirement_lines(project_))
            line(QStringLiteral("  \u2022 ") + requirement);
        line();
        const Json* notes = find(project_, report_fields::PROJECT_NOTES.key);
        // Missing or empty notes leave out the label as well, unlike the description, whose label
        // is always written.
        if (notes && format::truthy(*notes)) {
            line(QLatin1String(report_fields::PROJECT_NOTES.label) + ':');
            lines(report_fields::wrapped_text(format::value_text(*notes)));
            line();
            line();
        }
    }

    // Walks the zones and looks up the speakers of each by zone id, so the zones set the order.
    // The summary instead counts every entry of the layout: an entry that matches no zone would be
    // in its totals but not listed here.
    void speaker_zones() {
        heading("SPEAKER CONFIGURATION");
        line();
        for (const auto& zone : zones_) {
            const QString zone_id = report_fields::zone_id_text(zone);
            const Json& speakers = report_fields::zone_speakers(layout_, zone_id);
            // Zones without speakers are left out entirely, so this section can consist of its
            // heading alone.
            if (speakers.empty())
                continue;
            // An unnamed zone falls back to its id here, while zone_configuration() falls back to
            // its position in the list.
            line("ZONE: " + text_or(zone, "name", "Zone " + zone_id));
            line(rule('=', 60));
            line("Ceiling Height: " + text_or(zone, "ceiling_height", "N/A") + " ft");
            line("Target SPL: " + text_or(zone, "target_spl", "N/A") + " dB");
            line("Area: " + text_or(zone, "area", "N/A") + QStringLiteral(" ft\u00b2"));
            line("Environment: " + text_or(zone, "environment_type", "Enclosed"));
            line();
            line(QStringLiteral("Speakers (%1):").arg(speakers.size()));
            line(rule('-', 40));

            NumberSum zone_power;
            std::vector<std::pair<QString, qint64>> types; // in order of first appearance
            for (const auto& [speaker_id, speaker] : speakers.items()) {
                const QString type = text_or(speaker, "type", "Unknown");
                // Only the end of the id is shown, to keep the line short: "speaker-12345678"
                // appears as "12345678".
                line("  Speaker ID: " +
                     format::last_characters(QString::fromStdString(speaker_id), 8));
                line("    Type: " + type);
                line("    Power: " + text_or(speaker, "power", "0") + "W");
                line("    Sensitivity: " + text_or(speaker, "sensitivity", "0") + "dB");
                line("    Dispersion: " + text_or(speaker, "dispersion_angle", "90") +
                     QStringLiteral("\u00b0"));
                // The last detail depends on the type: pendants show how high they hang, and other
                // speakers, those of unknown type included, show their diameter.
                if (is_pendant(speaker))
                    line("    Mounting Height: " + text_or(speaker, "mounting_height", "8") +
                         " ft");
                else
                    line("    Diameter: " + text_or(speaker, "diameter", "6") + " in");
                line();
                // The stored value is added, not the text printed above. A speaker without the key
                // shows 0W and adds nothing to the zone's total.
                if (const Json* power = find(speaker, "power"))
                    zone_power.add(*power);
                // A linear search keeps the types in the order they were met: Pendant, In-Ceiling,
                // Pendant gives "2 Pendant, 1 In-Ceiling". Speakers without a type are counted
                // together as "Unknown".
                auto it = std::find_if(types.begin(), types.end(),
                                       [&](const auto& entry) { return entry.first == type; });
                if (it == types.end())
                    types.emplace_back(type, 1);
                else
                    ++it->second;
            }
            QStringList type_list;
            // The count goes in first because chained arg() calls fill the lowest marker left.
            // Digits cannot contain a marker, so a type name with a percent sign in it is not
            // altered by a later call.
            for (const auto& [type, count] : types)
                type_list << QStringLiteral("%1 %2").arg(count).arg(type);
            line(QStringLiteral("Zone Summary:"));
            line("  Total Power: " + format::value_text(zone_power.value()) + "W");
            line("  Speaker Types: " + type_list.join(QStringLiteral(", ")));
            line();
            line(rule('=', 60));
            line();
        }
    }

    void zone_configuration() {
        line(QStringLiteral("ZONE CONFIGURATION (%1 zones)").arg(zones_.size()));
        line(rule('-', 80));
        line();
        // The count in the title is then 0, and this sentence takes the place of the zone blocks.
        if (zones_.empty()) {
            line(QStringLiteral("No zones have been configured for this project."));
            line();
            return;
        }
        int number = 0;
        for (const auto& zone : zones_) {
            ++number;
            // The number is written whether or not the zone has a name, so an unnamed second zone
            // reads "Zone 2: Zone 2".
            line(QStringLiteral("Zone %1: ").arg(number) +
                 text_or(zone, "name", QStringLiteral("Zone %1").arg(number)));
            line(rule('=', 40));
            const Json* environment = find(zone, "environment_type");
            line("Environment Type: " + text_or(zone, "environment_type", "Enclosed"));
            line("Target SPL: " + text_or(zone, "target_spl", "N/A") + " dB");
            // The ceiling height is printed when no environment type is stored or when it is
            // exactly "enclosed"; with another stored value the line is left out.
            if (!environment || *environment == "enclosed")
                line("Ceiling Height: " + text_or(zone, "ceiling_height", "N/A") + " ft");
            line("Area: " + text_or(zone, "area", "Not calculated") + QStringLiteral(" ft\u00b2"));
            line();
            equipment(zone);
            line();
        }
    }

    // Each block appears only when it has content. Controllers and materials end with a blank line
    // of their own, while notes rely on the one the caller adds after this method.
    void equipment(const Json& zone) {
        const Json* controllers = find(zone, "controllers");
        // The array check comes before the loop so that a value of another kind is skipped like an
        // empty list.
        if (controllers && controllers->is_array() && !controllers->empty()) {
            line(QStringLiteral("Controllers:"));
            for (const auto& controller : *controllers)
                line(QStringLiteral("  \u2022 ") + text_or(controller, "type", "Unknown") + ": " +
                     text_or(controller, "quantity", "1"));
            line();
        }
        const Json* materials = find(zone, "materials");
        if (materials && materials->is_array() && !materials->empty()) {
            line(QStringLiteral("Materials:"));
            for (const auto& material : *materials) {
                QString item = text_or(material, "type", "Unknown");
                const Json* details = find(material, "details");
                // Details go in brackets between type and quantity: type "Panel", details "white"
                // and quantity 4 give "Panel (white): 4".
                if (details && format::truthy(*details))
                    item += " (" + format::value_text(*details) + ")";
                line(QStringLiteral("  \u2022 ") + item + ": " +
                     text_or(material, "quantity", "1"));
            }
            line();
        }
        const Json* notes = find(zone, "notes");
        if (notes && format::truthy(*notes)) {
            line(QStringLiteral("Notes:"));
            lines(report_fields::wrapped_text(format::value_text(*notes)));
        }
    }

    void summary() {
        heading("PROJECT SUMMARY");
        // The zones form counts equipment and returns here, so everything below belongs to the
        // speaker form. The material summary takes the whole zones section, which is why the
        // writer keeps the report data besides its parts.
        if (!speaker_form_) {
            const MaterialSummary materials =
                BaseReportFormatter::get_material_summary(data_.zones_data);
            line(QStringLiteral("Total Zones: %1").arg(zones_.size()));
            line("Total Controllers: " + format::value_text(materials.controllers.total().value()));
            line("Total Materials: " + format::value_text(materials.materials.total().value()));
            line();
            return;
        }
        const SpeakerTotals totals = SpeakerTotals::of_layout(layout_);
        line(QStringLiteral("Total Zones with Speakers: %1").arg(totals.zones_with_speakers));
        line(QStringLiteral("Total Speakers: %1").arg(totals.total_speakers));
        line("Total Power Consumption: " + format::value_text(totals.total_power) + "W");
        line();
        line(QStringLiteral("Speaker Type Breakdown:"));
        // A type with no speakers gets no line. If both counts are zero, only the breakdown title
        // remains.
        if (totals.in_ceiling > 0)
            line(QStringLiteral("  \u2022 In-Ceiling: %1").arg(totals.in_ceiling));
        if (totals.pendant > 0)
            line(QStringLiteral("  \u2022 Pendant: %1").arg(totals.pendant));
        line();
        // The total may be a whole or a real number, and reading it as double accepts both.
        // Amplifiers are sized only for a positive total, so a layout without power gets no
        // recommendation.
        const double total_power = totals.total_power.get<double>();
        if (total_power > 0)
            amplifiers(AmplifierSizing::for_total_power(total_power));
    }

    // Only words the result; the choice between one amplifier and several is made in
    // AmplifierSizing. The required power is turned into text once because the several-amplifiers
    // branch uses it again.
    void amplifiers(const AmplifierSizing& sizing) {
        const QString required = format::whole_number(sizing.required_power);
        line(QStringLiteral("AMPLIFIER RECOMMENDATIONS"));
        line(rule('-', 40));
        line("Required Power (with 20% headroom): " + required + "W");
        line();
        line(QStringLiteral("Recommended Amplifier Configuration:"));
        if (sizing.needs_several()) {
            line(QStringLiteral("  \u2022 Multiple amplifiers: ") +
                 format::whole_number(sizing.amplifier_count) +
                 QStringLiteral(" \u00d7 500W 70V amplifiers"));
            line(QStringLiteral("  \u2022 Alternative: Single high-power amplifier (") + required +
                 "W or higher)");
        } else {
            line(QStringLiteral("  \u2022 Single %1W 70V amplifier")
                     .arg(sizing.single_amplifier_watts));
        }
        line();
    }

    // Columns padded to their widest cell, two spaces apart.
    void table(const QStringList& header, const std::vector<QStringList>& rows) {
        // There is one width per header cell, and measure() indexes it by the cells of each row. A
        // row may be shorter than the header but must not be longer, or it would write past the
        // end of the widths.
        std::vector<qsizetype> widths(size_t(header.size()), 0);
        const auto measure = [&](const QStringList& row) {
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[size_t(c)] = std::max(widths[size_t(c)], row[c].size());
        };
        // Header and rows all have to be measured before the first line is written, since a wide
        // cell in the last row also moves the columns of the header.
        measure(header);
        for (const QStringList& row : rows)
            measure(row);
        const auto write = [&](const QStringList& row) {
            QString text = QStringLiteral("  ");
            // The last cell is not padded, which avoids trailing spaces. With "Zone" over "Lobby"
            // the width is 5, so both cells are filled to 7 characters and the next column starts
            // at the same place.
            for (qsizetype c = 0; c < row.size(); ++c)
                text += c + 1 == row.size() ? row[c] : row[c].leftJustified(widths[size_t(c)] + 2);
            line(text);
        };
        write(header);
        for (const QStringList& row : rows)
            write(row);
    }

    void speaker_lines() {
        const CircuitSchedule schedule = CircuitSchedule::of(data_);
        // Returning before the title keeps a report without speaker lines free of an empty
        // section.
        if (schedule.empty())
            return;
        line(QStringLiteral("SPEAKER LINES (") + schedule.line_voltage + ")");
        line(rule('-', 80));
        line(QStringLiteral("Circuit Schedule:"));
        table(CircuitSchedule::circuit_columns(), schedule.circuits);
        line();
        line(QStringLiteral("Amplifier Schedule:"));
        // Circuits can be scheduled before amplifiers are chosen, so the section says so instead
        // of printing a table with only a header.
        if (schedule.amplifiers.empty())
            line(QStringLiteral("  No amplifiers chosen"));
        else
            table(CircuitSchedule::amplifier_columns(), schedule.amplifiers);
        line();
        line(QStringLiteral("Speaker Cable:"));
        // All three values go in through one arg() call, which does not look for markers in text
        // it has just inserted, so the gauge is printed as it stands.
        for (const CircuitSchedule::Cable& cable : schedule.cable)
            line(QStringLiteral("  \u2022 %1: %2 ft (%3 m)")
                     .arg(cable.gauge, format::whole_number(cable.feet),
                          format::whole_number(cable.metres())));
        line();
        line();
    }

    void recommendations() {
        heading("RECOMMENDATIONS");
        int number = 0;
        // The counter is captured by reference and raised before use, so numbering starts at 1 and
        // runs on from item to item. The texts are decoded as UTF-8, unlike the Latin-1 headings.
        const auto item = [&](const char* text) {
            line(QStringLiteral("%1. ").arg(++number) + QString::fromUtf8(text));
            line();
        };
        if (speaker_form_) {
            for (const char* text : SPEAKER_RECOMMENDATIONS)
                item(text);
        } else {
            for (const char* text : ZONE_RECOMMENDATIONS)
                item(text);
        }
        line(rule('-', 80));
        line(QStringLiteral("End of Report"));
        line(rule('-', 80));
    }

    // These members point into the caller's report data and are only read; the text below is the
    // one thing that changes while writing.
    const ReportData& data_;
    const Json& project_;
    const Json& zones_;
    const Json& layout_;
    const bool speaker_form_;
    QString out_;
};

} // namespace

TextReportFormatter::TextReportFormatter(Logger logger)
    : BaseReportFormatter(std::move(logger), "TextReportFormatter") {}

// A new writer for each call means no text is carried over from an earlier report, and lets this
// method be const.
QString TextReportFormatter::render(const ReportData& data) const {
    return TextWriter(data).write();
}

// The data is validated before write_report() is entered, while the text is built only when the
// callback runs. The callback captures the data by reference, so it must not be kept beyond this
// call.
ReportGenerationResult TextReportFormatter::generate(const ReportData& data,
                                                     const QString& file_path,
                                                     const std::optional<ReportConfig>&) {
    // The text format has no options.
    return write_report(
        file_path, validate_data(data), [&] { return render(data); }, QStringLiteral("Text report"),
        QStringLiteral("text report"));
}

} // namespace divuzez
