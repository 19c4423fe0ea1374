/*
 * Builds a project report as one HTML page, appending every piece to a single QString. The order
 * is fixed: write_head opens the body and container, the section writers follow, and write_closing
 * closes what the head opened, so each section has to close its own divs. data.speaker_form()
 * picks between speaker tables with zone analysis and plain zone cards, and also steers the
 * subtitle, summary figures and advice. render_parts runs the same render with row counting
 * switched on through two member counters, then cuts the result at marker comments left between
 * speaker rows.
 */
#include "core/reports/html_report_formatter.h"

#include "core/reports/amplifier_sizing.h"
#include "core/reports/circuit_schedule.h"
#include "core/reports/number_sum.h"
#include "core/reports/project_report_field.h"
#include "core/reports/report_fields.h"
#include "core/reports/speaker_totals.h"
#include "core/support/formatting.h"

#include <QDateTime>
#include <algorithm>

namespace divuzez {

namespace {

using report_fields::escape_html;
using report_fields::find;
using report_fields::text_or;

// One numbered item of the closing advice list. Both strings go into the page without escaping and
// through QLatin1String, so they must already be valid HTML and stay within Latin-1.
struct Recommendation {
    const char* heading;
    const char* text;
};

// Used when the data is in speaker form. The page shows them in an ordered list, so the order here
// is the numbering the reader sees.
const Recommendation SPEAKER_RECOMMENDATIONS[] = {
    {"Pre-Installation Verification:",
     "Confirm all speaker locations are accessible and comply with local building codes before "
     "installation begins."},
    {"Acoustic Testing:",
     "After installation, use an SPL meter to verify coverage meets design requirements at "
     "multiple listening positions throughout each zone."},
    {"Room Acoustics Assessment:",
     "Evaluate the acoustic properties of each space and consider acoustic treatment if "
     "excessive reverberation or echo is present."},
    {"Electrical Infrastructure:",
     "Ensure 70V wiring is properly sized for power requirements and use plenum-rated cable "
     "where mandated by local codes."},
    {"System Commissioning:",
     "Test each zone independently, verify proper operation of all speakers, and confirm "
     "amplifier tap settings match design specifications."},
    {"Documentation:",
     "Maintain comprehensive records of speaker locations, power settings, wiring paths, and "
     "system configuration for future maintenance and troubleshooting."},
    {"Regular Maintenance:",
     "Schedule periodic inspection and testing to ensure optimal performance and early "
     "detection of potential issues."},
    {"Emergency Integration:",
     "Verify system integration with fire alarm and emergency notification systems as required "
     "by local fire codes and AHJ requirements."},
};

// Used when the data is not in speaker form. The two lists may differ in length, since
// write_recommendations loops over whichever array it is given.
const Recommendation ZONE_RECOMMENDATIONS[] = {
    {"Zone Planning Review:",
     "Verify all zone assignments provide appropriate coverage for the intended use and "
     "acoustic requirements."},
    {"Equipment Compatibility:",
     "Confirm controller compatibility with selected materials and verify power requirements "
     "are within system capacity."},
    {"Infrastructure Assessment:",
     "Evaluate electrical, network, and mounting infrastructure requirements before proceeding "
     "with detailed design."},
    {"Code Compliance:",
     "Review local building and fire codes to ensure all planned installations meet regulatory "
     "requirements."},
    {"System Integration Planning:",
     "Plan integration with existing building systems including fire alarm, security, and "
     "building automation systems."},
    {"Documentation Standards:",
     "Establish documentation requirements for as-built drawings, system configuration, and "
     "maintenance procedures."},
};

// A stored value, escaped for the page.
QString esc_or(const Json& map, std::string_view key, const QString& fallback) {
    // The fallback passes through the same escaping as a stored value, so callers give it as plain
    // text and not as markup.
    return escape_html(text_or(map, key, fallback));
}

// The value is inserted as it comes, which lets write_project_overview pass a styled badge.
// Callers must therefore escape stored text first; the label is inserted raw too and is meant for
// fixed strings.
void info_card(QString& out, const char* label, const QString& escaped_value) {
    out += QLatin1String("<div class=\"info-card\"><div class=\"info-label\">");
    out += QLatin1String(label);
    out += QLatin1String("</div><div class=\"info-value\">");
    out += escaped_value;
    out += QLatin1String("</div></div>\n");
}

// A card of a project field, its value as the field table reads it.
void field_card(QString& out, const Json& project, const report_fields::ProjectReportField& field) {
    info_card(out, field.label, escape_html(report_fields::field_text(project, field)));
}

// Leaves the section div open. Whoever calls this must write the matching closing div on every
// path, early returns included, or the following sections end up nested inside this one.
void section_open(QString& out, const char* title) {
    out += QLatin1String("<div class=\"section\">\n<h2 class=\"section-title\">");
    out += QLatin1String(title);
    out += QLatin1String("</h2>\n");
}

// The tag name fills both the opening and the closing element. Zone cards pass "h4" because their
// own title is already an h3.
void subsection(QString& out, const char* title, const char* tag = "h3") {
    out += QStringLiteral("<%1 class=\"subsection-title\">%2</%1>\n")
               .arg(QLatin1String(tag), QLatin1String(title));
}

// Each list item becomes its own escaped span. An empty list still writes the container, only with
// nothing in it.
void tags(QString& out, const Json& project, std::string_view key) {
    out += QLatin1String("<div class=\"tags-container\">");
    for (const QString& item : report_fields::list_items(project, key))
        out += QLatin1String("<span class=\"tag\">") + escape_html(item) + QLatin1String("</span>");
    out += QLatin1String("</div>\n");
}

// Picks the best available name and returns it unescaped, so the caller escapes it. With both
// parts the result is manufacturer, space, name; with one it is that part alone; with neither, row
// 3 becomes "Speaker 3". Parts are trimmed first, so a value of only spaces counts as absent.
QString speaker_model(const Json& speaker, int number) {
    const auto part = [&](std::string_view key) {
        const Json* value = find(speaker, key);
        return value ? format::value_text(*value).trimmed() : QString();
    };
    const QString manufacturer = part("manufacturer");
    const QString name = part("name");
    if (!manufacturer.isEmpty() && !name.isEmpty())
        return manufacturer + ' ' + name;
    // At most one of the two is filled at this point, so joining them yields the filled one
    // without a stray space.
    if (!manufacturer.isEmpty() || !name.isEmpty())
        return manufacturer + name;
    return QStringLiteral("Speaker %1").arg(number);
}

// The string check has to come before get_ref, which fails on a value of another type. The
// comparison is exact, so "pendant" in lower case does not match and the row shows a diameter
// instead of a hanging height.
bool is_pendant(const Json& speaker) {
    const Json* type = find(speaker, "type");
    return type && type->is_string() && type->get_ref<const std::string&>() == "Pendant";
}

// Neither argument is escaped here: numbers taken from stored data must be escaped by the caller,
// and labels are fixed words.
void figure(QString& out, const QString& escaped_number, const QString& label) {
    out += QLatin1String("<div class=\"stat-item\"><div class=\"stat-number\">") + escaped_number +
           QLatin1String("</div><div class=\"stat-label\">") + label +
           QLatin1String("</div></div>\n");
}

} // namespace

HTMLReportFormatter::HTMLReportFormatter(Logger logger)
    : HTMLReportFormatter(std::move(logger), "HTMLReportFormatter") {}

HTMLReportFormatter::HTMLReportFormatter(Logger logger, const std::string& class_name)
    : BaseReportFormatter(std::move(logger), class_name) {}

// The page is handed over as a callable instead of finished text, which leaves it to write_report
// when to run render. The lambda captures data and settings by reference, so it must not be kept
// beyond this call.
ReportGenerationResult HTMLReportFormatter::generate(const ReportData& data,
                                                     const QString& file_path,
                                                     const std::optional<ReportConfig>& config) {
    const ReportConfig settings = config_or_defaults(config);
    return write_report(
        file_path, validate_data(data), [&] { return render(data, settings); },
        QStringLiteral("HTML report"), QStringLiteral("HTML report"));
}

// Writes the whole page in reading order. Only the first and last steps depend on each other for
// tags: write_head leaves the body and container open, and write_closing ends them.
QString HTMLReportFormatter::render(const ReportData& data, const ReportConfig& config) const {
    const Json& project = report_fields::object_or_empty(data.project_data);
    QString out;
    // Reserves room for 65,536 characters up front to save repeated regrowth while many small
    // pieces are appended. It is not a limit; a longer page simply grows the string.
    out.reserve(64 * 1024);
    write_head(out, data);
    write_title_block(out, data);
    write_project_overview(out, project);
    write_client_information(out, project);
    write_system_requirements(out, project);
    write_main_sections(out, data, config);
    write_circuit_schedule(out, data);
    write_summary_card(out, data);
    write_recommendations(out, data);
    write_closing(out);
    return out;
}

namespace {
// Marks where render_parts cuts the page. Report data never produces it:
// every "<" of a value is escaped.
const QLatin1String PART_BREAK("<!--part break-->");
// Kept as a constant because it is written both at the start of a table and again after each part
// break, so a continued table shows its headings. Its seven columns must match the cells that
// write_speaker_table writes for each row.
const QLatin1String SPEAKER_TABLE_START(
    "<table>\n<thead><tr><th>#</th><th>Model</th><th>Type</th><th>Power</th><th>Sensitivity</"
    "th><th>Dispersion</th><th>Notes</th></tr></thead>\n<tbody>\n");
} // namespace

// Renders the page once with row counting on and splits the text at the markers. With
// rows_per_part 2 and five speakers in one zone, breaks fall before rows 3 and 5, giving three
// parts. Only speaker rows are counted, so other sections never cause a cut and a part can be much
// longer than its rows suggest.
QStringList HTMLReportFormatter::render_parts(const ReportData& data, const ReportConfig& config,
                                              int rows_per_part) const {
    // Sets both counters back to 0 on every way out, exceptions included. Without that, a later
    // plain render would still write break markers. Since this const method changes members that
    // render reads, calls on the same formatter must not overlap.
    struct Reset {
        const HTMLReportFormatter& formatter;
        ~Reset() { formatter.part_rows_ = formatter.rows_in_part_ = 0; }
    } reset{*this};
    // Zero means "do not split" to write_speaker_table, so a zero or negative request is raised to
    // 1, which puts one speaker row in each part.
    part_rows_ = std::max(rows_per_part, 1);
    rows_in_part_ = 0;
    // A page without markers, such as one not in speaker form, comes back as a list holding the
    // whole page.
    QStringList parts = render(data, config).split(PART_BREAK);
    QString head;
    write_head(head, data);
    // Starts at 1 because the first part already contains the head that render wrote. The later
    // parts start in mid-page and need their own copy for title, styles and container.
    for (qsizetype i = 1; i < parts.size(); ++i)
        parts[i].prepend(head);
    return parts;
}

// Returned as plain text; write_head escapes it before it goes into the title element.
QString HTMLReportFormatter::page_title(const ReportData& data) const {
    return QStringLiteral("Audio System Report: ") +
           report_fields::field_text(report_fields::object_or_empty(data.project_data),
                                     report_fields::PROJECT_NAME);
}

// The result is placed unescaped inside the style element by write_head, so every part from
// render_parts carries the complete styles.
QString HTMLReportFormatter::style_sheet() const {
    return html_report_style_sheet();
}

// Chooses the middle of the page by the form of the data. The config is accepted but not read
// here.
void HTMLReportFormatter::write_main_sections(QString& out, const ReportData& data,
                                              const ReportConfig&) const {
    if (data.speaker_form()) {
        write_speaker_summary_table(out, data);
        write_detailed_zone_analysis(out, data);
    } else {
        write_zone_configuration(out, data);
    }
}

namespace {

// Titles and cells are escaped here, so callers pass plain text; passing escaped text would show
// the entities to the reader. Row width is not compared with the header, so callers must supply
// cells in header order. In a row of three, the first two cells do not wrap and the third may.
void html_table(QString& out, const QStringList& header, const std::vector<QStringList>& rows) {
    out += QLatin1String("<table>\n<thead><tr>");
    for (const QString& title : header)
        out += QLatin1String("<th>") + escape_html(title) + QLatin1String("</th>");
    out += QLatin1String("</tr></thead>\n<tbody>\n");
    for (const QStringList& row : rows) {
        out += QLatin1String("<tr>");
        // Figures keep their unit on their line; the last column (flags, circuit lists) wraps.
        for (qsizetype c = 0; c < row.size(); ++c)
            out += (c + 1 < row.size() ? QLatin1String("<td style=\"white-space: nowrap\">")
                                       : QLatin1String("<td>")) +
                   escape_html(row[c]) + QLatin1String("</td>");
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</tbody>\n</table>\n");
}

} // namespace

// An empty schedule drops the whole section, heading included. The check must stay ahead of
// section_open, since returning after it would leave a div open.
void HTMLReportFormatter::write_circuit_schedule(QString& out, const ReportData& data) const {
    const CircuitSchedule schedule = CircuitSchedule::of(data);
    if (schedule.empty())
        return;
    section_open(out, "Speaker Lines");
    out += QLatin1String("<p>") + escape_html(schedule.line_voltage) +
           QLatin1String(" constant-voltage lines.</p>\n");
    subsection(out, "Circuit Schedule");
    html_table(out, CircuitSchedule::circuit_columns(), schedule.circuits);
    subsection(out, "Amplifier Schedule");
    // The subsection heading is already written by now, so a sentence stands in for the table when
    // there is nothing to list.
    if (schedule.amplifiers.empty())
        out += QLatin1String("<p>No amplifiers chosen.</p>\n");
    else
        html_table(out, CircuitSchedule::amplifier_columns(), schedule.amplifiers);
    subsection(out, "Speaker Cable");
    // Turns each cable run into three text cells in the order gauge, feet, metres, to match the
    // header passed below. Both lengths come from the same run and are formatted as whole numbers.
    std::vector<QStringList> cable;
    for (const CircuitSchedule::Cable& run : schedule.cable)
        cable.push_back({run.gauge, format::whole_number(run.feet) + " ft",
                         format::whole_number(run.metres()) + " m"});
    html_table(out, {"Gauge", "Length", "Metres"}, cable);
    out += QLatin1String("</div>\n");
}

// Ends with the body and the container div still open for the sections that follow. render_parts
// calls it a second time to build the opening for the later parts.
void HTMLReportFormatter::write_head(QString& out, const ReportData& data) const {
    out += QLatin1String("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width, "
                         "initial-scale=1.0\">\n<title>");
    out += escape_html(page_title(data));
    out += QLatin1String("</title>\n<style>");
    out += style_sheet();
    out += QLatin1String("</style>\n</head>\n<body>\n<div class=\"container\">\n");
}

void HTMLReportFormatter::write_title_block(QString& out, const ReportData& data) const {
    // Read once and used for both date and time, so a report made around midnight cannot pair one
    // day's date with the next day's time.
    const QDateTime now = QDateTime::currentDateTime();
    out += QLatin1String("<div class=\"header\">\n<h1 class=\"project-title\">");
    out += escape_html(report_fields::field_text(report_fields::object_or_empty(data.project_data),
                                                 report_fields::PROJECT_NAME));
    out += QLatin1String("</h1>\n<div class=\"report-subtitle\">");
    out += data.speaker_form() ? QLatin1String("Speaker Placement Report")
                               : QLatin1String("Vurevira Zavera Report");
    out += QLatin1String("</div>\n<div class=\"generated-date\">Generated: ");
    // The AP marker switches hh to the 12-hour clock, so 14:07 is written as "02:07 PM".
    out += now.toString(QStringLiteral("MMMM dd, yyyy")) + QLatin1String(" at ") +
           now.toString(QStringLiteral("hh:mm AP"));
    out += QLatin1String("</div>\n</div>\n");
}

// Status is handled apart from the other overview fields because its value is wrapped in a badge
// whose CSS class comes from the status text. The remaining cards follow the order of the field
// tables, with the description between the two grids.
void HTMLReportFormatter::write_project_overview(QString& out, const Json& project) const {
    using report_fields::PROJECT_STATUS;
    section_open(out, "Project Overview");
    const Json* status = find(project, PROJECT_STATUS.key);
    // Starts from the table's fallback and replaces it only when a status exists and passes
    // format::truthy.
    QString status_text = QString::fromUtf8(PROJECT_STATUS.fallback);
    if (status && format::truthy(*status))
        status_text = format::value_text(*status);
    // Lower-cases the text and turns spaces into hyphens, so "In Progress" gives
    // "status-in-progress". It is derived from stored text and must therefore be escaped before
    // going into the attribute, as is done below.
    const QString status_class =
        QStringLiteral("status-") + status_text.toLower().replace(' ', '-');
    out += QLatin1String("<div class=\"info-grid\">\n");
    info_card(out, PROJECT_STATUS.label,
              QStringLiteral("<span class=\"status-badge %1\">%2</span>")
                  .arg(escape_html(status_class), escape_html(status_text)));
    for (const auto& overview : report_fields::OVERVIEW_FIELDS)
        field_card(out, project, overview);
    out += QLatin1String("</div>\n");
    subsection(out, report_fields::PROJECT_DESCRIPTION.label);
    out += QLatin1String("<div class=\"text-box\">") +
           escape_html(report_fields::field_text(project, report_fields::PROJECT_DESCRIPTION)) +
           QLatin1String("</div>\n");
    out += QLatin1String("<div class=\"info-grid\">\n");
    for (const auto& date : report_fields::RECORD_DATE_FIELDS)
        field_card(out, project, date);
    out += QLatin1String("</div>\n</div>\n");
}

// Cards appear in the order of CLIENT_FIELDS, and each goes through field_card, which escapes its
// value.
void HTMLReportFormatter::write_client_information(QString& out, const Json& project) const {
    section_open(out, "Client Information");
    out += QLatin1String("<div class=\"info-grid\">\n");
    for (const auto& client : report_fields::CLIENT_FIELDS)
        field_card(out, project, client);
    out += QLatin1String("</div>\n</div>\n");
}

void HTMLReportFormatter::write_system_requirements(QString& out, const Json& project) const {
    using report_fields::PROJECT_NOTES;
    section_open(out, "System Requirements");
    // The kind stored with each field decides its look: a list becomes a row of tags, anything
    // else a single escaped text.
    for (const auto& requirement : report_fields::REQUIREMENT_FIELDS) {
        subsection(out, requirement.label);
        if (requirement.kind == report_fields::FieldKind::List)
            tags(out, project, requirement.key);
        else
            out += QLatin1String("<div class=\"info-value\">") +
                   escape_html(report_fields::field_text(project, requirement)) +
                   QLatin1String("</div>\n");
    }
    subsection(out, "Power Requirements");
    QStringList lines;
    for (const QString& line : report_fields::power_requirement_lines(project))
        lines << QStringLiteral("\u2022 ") + line;
    out += QLatin1String("<div class=\"power-requirements\">") + lines.join(QLatin1String("<br>")) +
           QLatin1String("</div>\n");
    subsection(out, PROJECT_NOTES.label);
    // Follows the same rule as the project status: notes that are absent or fail format::truthy
    // show the table's fallback text.
    const Json* notes = find(project, PROJECT_NOTES.key);
    const QString notes_text = notes && format::truthy(*notes)
                                   ? format::value_text(*notes)
                                   : QString::fromUtf8(PROJECT_NOTES.fallback);
    out += QLatin1String("<div class=\"text-box\">") + escape_html(notes_text) +
           QLatin1String("</div>\n</div>\n");
}

// Writes one card per zone, whether or not it holds equipment. Zones are numbered by position from
// 1, and that number also serves as the fallback name, so an unnamed second zone is headed "Zone
// 2: Zone 2".
void HTMLReportFormatter::write_zone_configuration(QString& out, const ReportData& data) const {
    const Json& zones = report_fields::zones_of(data.zones_data);
    section_open(out, "Zone Configuration");
    // This path writes two closing divs, one for the message and one for the section, because it
    // skips the section's closing tag at the end of the method.
    if (zones.empty()) {
        out += QLatin1String("<div class=\"info-value\">No zones have been configured for this "
                             "project.</div>\n</div>\n");
        return;
    }
    int number = 0;
    for (const auto& zone : zones) {
        ++number;
        out += QLatin1String("<div class=\"zone-card\">\n<h3>") +
               QStringLiteral("Zone %1: ").arg(number) +
               escape_html(zone_name(zone, QString::number(number))) +
               QLatin1String("</h3>\n<div class=\"info-grid\">\n");
        // Kept as a pointer so that the ceiling test below can tell a missing environment from a
        // stored one.
        const Json* environment = find(zone, "environment_type");
        info_card(out, "Environment Type", esc_or(zone, "environment_type", "Enclosed"));
        // Presence is checked before the unit is added, so a zone without a target reads "N/A" and
        // not "N/A dB". Ceiling height and area work the same way.
        info_card(out, "Target SPL",
                  find(zone, "target_spl") ? esc_or(zone, "target_spl", {}) + " dB" : "N/A");
        // A zone with no environment counts as enclosed, in line with the "Enclosed" default on
        // its card. The stored value must equal "enclosed" exactly; for any other value the height
        // card is left out altogether.
        if (!environment || *environment == "enclosed")
            info_card(out, "Ceiling Height",
                      find(zone, "ceiling_height") ? esc_or(zone, "ceiling_height", {}) + " ft"
                                                   : "N/A");
        info_card(out, "Area",
                  find(zone, "area") ? esc_or(zone, "area", {}) + QStringLiteral(" ft\u00b2")
                                     : "Not calculated");
        out += QLatin1String("</div>\n");

        const Json* controllers = find(zone, "controllers");
        const Json* materials = find(zone, "materials");
        const Json* notes = find(zone, "notes");
        // These flags are worked out before anything is written, so that a zone with no
        // controllers, materials or notes gets no empty equipment box. A value that is not an
        // array counts as having no entries.
        const bool has_controllers =
            controllers && controllers->is_array() && !controllers->empty();
        const bool has_materials = materials && materials->is_array() && !materials->empty();
        const bool has_notes = notes && format::truthy(*notes);
        if (has_controllers || has_materials || has_notes) {
            out += QLatin1String("<div class=\"equipment\">\n");
            if (has_controllers) {
                subsection(out, "Controllers", "h4");
                out += QLatin1String("<ul>\n");
                for (const auto& controller : *controllers)
                    out += QLatin1String("<li>") + esc_or(controller, "type", "Unknown") + ": " +
                           esc_or(controller, "quantity", "1") + QLatin1String("</li>\n");
                out += QLatin1String("</ul>\n");
            }
            if (has_materials) {
                subsection(out, "Materials", "h4");
                out += QLatin1String("<ul>\n");
                for (const auto& material : *materials) {
                    // Built from plain text and escaped once as a whole when written. Type "Cable"
                    // with details "18 AWG" and no quantity becomes "Cable (18 AWG): 1".
                    QString item = text_or(material, "type", "Unknown");
                    const Json* details = find(material, "details");
                    if (details && format::truthy(*details))
                        item += " (" + format::value_text(*details) + ")";
                    out += QLatin1String("<li>") + escape_html(item) + ": " +
                           esc_or(material, "quantity", "1") + QLatin1String("</li>\n");
                }
                out += QLatin1String("</ul>\n");
            }
            if (has_notes) {
                subsection(out, "Notes", "h4");
                out += QLatin1String("<div class=\"info-value\">") +
                       escape_html(format::value_text(*notes)) + QLatin1String("</div>\n");
            }
            out += QLatin1String("</div>\n");
        }
        out += QLatin1String("</div>\n");
    }
    out += QLatin1String("</div>\n");
}

// One row per zone that has speakers; the others are passed over. The table header is written even
// when no zone qualifies.
void HTMLReportFormatter::write_speaker_summary_table(QString& out, const ReportData& data) const {
    const Json& layout = report_fields::object_or_empty(data.speaker_layout);
    section_open(out, "Speaker Configuration Summary");
    out += QLatin1String("<table>\n<thead><tr><th>Zone</th><th>Speaker Count</th><th>Speaker "
                         "Types</th><th>Total Power</th><th>Target SPL</th></tr></thead>\n"
                         "<tbody>\n");
    for (const auto& zone : report_fields::zones_of(data.zones_data)) {
        const QString zone_id = report_fields::zone_id_text(zone);
        const Json& speakers = report_fields::zone_speakers(layout, zone_id);
        if (speakers.empty())
            continue;
        const Json counts = count_speaker_types(speakers);
        QStringList types;
        for (const auto& [type, count] : counts.items()) {
            // Types with a count of zero are dropped, so the cell names only the types present in
            // this zone.
            if (count.get<std::int64_t>() > 0) {
                const QString name = QString::fromStdString(type);
                types << QStringLiteral("<span class=\"%1\">%2 %3</span>")
                             .arg(speaker_type_class(name))
                             .arg(count.get<std::int64_t>())
                             .arg(name);
            }
        }
        // Adds up the power of this zone's speakers. A speaker without a power entry adds nothing,
        // so powers of 60 and 30 beside one such speaker show as 90 W.
        NumberSum power;
        for (const auto& [id, speaker] : speakers.items()) {
            if (const Json* value = find(speaker, "power"))
                power.add(*value);
        }
        out += QLatin1String("<tr><td><strong>") + escape_html(zone_name(zone, zone_id)) +
               QLatin1String("</strong></td><td>") + QString::number(speakers.size()) +
               QLatin1String("</td><td>") + types.join(QLatin1String(", ")) +
               QLatin1String("</td><td>") + escape_html(format::value_text(power.value())) +
               QLatin1String(" W</td><td>") +
               (find(zone, "target_spl") ? esc_or(zone, "target_spl", {}) + " dB" : "N/A") +
               QLatin1String("</td></tr>\n");
    }
    out += QLatin1String("</tbody>\n</table>\n</div>\n");
}

// Passes over zones without speakers just as the summary table does, so both sections cover the
// same zones in the same order.
void HTMLReportFormatter::write_detailed_zone_analysis(QString& out, const ReportData& data) const {
    const Json& layout = report_fields::object_or_empty(data.speaker_layout);
    section_open(out, "Detailed Zone Analysis");
    for (const auto& zone : report_fields::zones_of(data.zones_data)) {
        const QString zone_id = report_fields::zone_id_text(zone);
        const Json& speakers = report_fields::zone_speakers(layout, zone_id);
        if (speakers.empty())
            continue;
        // Adds the unit only to a value that is present; otherwise the card reads "N/A" alone.
        const auto with_unit = [&](std::string_view key, const QString& unit) {
            return find(zone, key) ? esc_or(zone, key, {}) + unit : QStringLiteral("N/A");
        };
        out += QLatin1String("<div class=\"zone-card\">\n<h3>") +
               escape_html(zone_name(zone, zone_id)) +
               QLatin1String("</h3>\n<div class=\"info-grid\">\n");
        info_card(out, "Ceiling Height", with_unit("ceiling_height", " ft"));
        info_card(out, "Target SPL", with_unit("target_spl", " dB"));
        info_card(out, "Area", with_unit("area", QStringLiteral(" ft\u00b2")));
        info_card(out, "Environment", esc_or(zone, "environment_type", "Enclosed"));
        out += QLatin1String("</div>\n");
        write_speaker_table(out, speakers);
        // The summary is optional, and write_spacing_block writes nothing when it is empty, so no
        // check is needed here.
        write_spacing_block(out, SpacingSummary::of_zone(speakers, data.zones_data));
        out += QLatin1String("</div>\n");
    }
    out += QLatin1String("</div>\n");
}

// Writes one zone's speakers as a table. The visible number restarts at 1 for each zone, while
// rows_in_part_ runs on across zones, so a part can hold rows of several zones. Input that is not
// an object yields a table without rows.
void HTMLReportFormatter::write_speaker_table(QString& out, const Json& speakers) const {
    subsection(out, "Speaker Details", "h4");
    out += SPEAKER_TABLE_START;
    int number = 0;
    for (const auto& [id, speaker] : report_fields::object_or_empty(speakers).items()) {
        ++number;
        // With a limit of 2, the third row raises the counter to 3, so the table is closed, the
        // marker written and a new table started before that row. The counter only moves when
        // splitting is on, since a zero part_rows_ stops the test before the increment.
        if (part_rows_ > 0 && ++rows_in_part_ > part_rows_) {
            out += QLatin1String("</tbody>\n</table>\n") + PART_BREAK + SPEAKER_TABLE_START;
            // The row about to be written is the first of the new part. Setting 0 here would let
            // each later part hold one row more than the limit.
            rows_in_part_ = 1;
        }
        const QString type = text_or(speaker, "type", "Unknown");
        // Holds text that esc_or has already escaped, so it is appended below without a second
        // pass. Missing sizes fall back to 8 ft for a pendant and 6 inches for other types.
        const QString notes =
            is_pendant(speaker)
                ? QStringLiteral("Hanging height: ") + esc_or(speaker, "mounting_height", "8") +
                      QStringLiteral(" ft")
                : QStringLiteral("Diameter: ") + esc_or(speaker, "diameter", "6") + '"';
        out += QStringLiteral("<tr><td class=\"speaker-number\">%1</td>").arg(number);
        out += QLatin1String("<td><strong>") + escape_html(speaker_model(speaker, number)) +
               QLatin1String("</strong></td>");
        out += QLatin1String("<td><span class=\"") + escape_html(speaker_type_class(type)) +
               QLatin1String("\">") + escape_html(type) + QLatin1String("</span></td>");
        out += QLatin1String("<td>") + esc_or(speaker, "power", "0") + QLatin1String(" W</td>");
        out +=
            QLatin1String("<td>") + esc_or(speaker, "sensitivity", "0") + QLatin1String(" dB</td>");
        out += QLatin1String("<td>") + esc_or(speaker, "dispersion_angle", "90") +
               QLatin1String("&deg;</td>");
        out += QLatin1String("<td>") + notes + QLatin1String("</td></tr>\n");
    }
    out += QLatin1String("</tbody>\n</table>\n");
}

void HTMLReportFormatter::write_spacing_block(QString& out,
                                              const std::optional<SpacingSummary>& spacing) const {
    if (!spacing)
        return;
    // Inserts the value unescaped because the uniformity card passes a styled span. The other
    // values are formatted numbers.
    const auto card = [&](const char* label, const QString& value) {
        out += QLatin1String("<div class=\"spacing-card\"><div class=\"info-label\">") +
               QLatin1String(label) + QLatin1String("</div><div class=\"info-value\">") + value +
               QLatin1String("</div></div>\n");
    };
    subsection(out, "Speaker Spacing Analysis", "h4");
    out += QLatin1String("<div class=\"spacing-grid\">\n");
    card("Min Spacing", format::fixed(spacing->min_ft, 1) + " ft");
    card("Max Spacing", format::fixed(spacing->max_ft, 1) + " ft");
    card("Avg Spacing", format::fixed(spacing->average_ft, 1) + " ft");
    card("Uniformity", spacing->uniform
                           ? QStringLiteral("<span class=\"uniform\">Uniform \u2713</span>")
                           : QStringLiteral("<span class=\"variable\">Variable</span>"));
    out += QLatin1String("</div>\n");
    // The note explains a "Variable" result with the spread and the number of pairs behind it;
    // uniform spacing needs no note.
    if (!spacing->uniform) {
        out += QStringLiteral("<p class=\"spacing-note\">&#9888; Spacing varies by %1 ft across %2 "
                              "measured pairs. Review placement for uniform coverage.</p>\n")
                   .arg(format::fixed(spacing->spread_ft(), 1))
                   .arg(spacing->pair_count);
    }
}

void HTMLReportFormatter::write_summary_card(QString& out, const ReportData& data) const {
    out += QLatin1String("<div class=\"summary-card\">\n<h2 class=\"summary-title\">Project "
                         "Summary</h2>\n<div class=\"summary-stats\">\n");
    // The branch for plain zones closes both of its divs and returns, so the speaker figures and
    // the amplifier box belong to speaker form only.
    if (!data.speaker_form()) {
        const MaterialSummary materials = get_material_summary(data.zones_data);
        figure(out, QString::number(report_fields::zones_of(data.zones_data).size()),
               QStringLiteral("Total Zones"));
        figure(out, escape_html(format::value_text(materials.controllers.total().value())),
               QStringLiteral("Controllers"));
        figure(out, escape_html(format::value_text(materials.materials.total().value())),
               QStringLiteral("Materials"));
        out += QLatin1String("</div>\n</div>\n");
        return;
    }
    const SpeakerTotals totals = SpeakerTotals::of_layout(data.speaker_layout);
    figure(out, QString::number(totals.total_speakers), QStringLiteral("Total Speakers"));
    figure(out, escape_html(format::value_text(totals.total_power)) + 'W',
           QStringLiteral("Total Power"));
    figure(out, QString::number(totals.zones_with_speakers), QStringLiteral("Zones with Speakers"));
    // The In-Ceiling and Pendant figures are left out at zero, whereas the three figures above are
    // shown even then.
    if (totals.in_ceiling > 0)
        figure(out, QString::number(totals.in_ceiling), QStringLiteral("In-Ceiling"));
    if (totals.pendant > 0)
        figure(out, QString::number(totals.pendant), QStringLiteral("Pendant"));
    out += QLatin1String("</div>\n");
    // The total is a JSON number, so its text keeps the JSON form in the figure above while the
    // sizing needs a double. Conversion would throw if the value were not numeric.
    const double total_power = totals.total_power.get<double>();
    // With no power to carry there is nothing to size, so the whole amplifier box is left out.
    if (total_power > 0) {
        const AmplifierSizing sizing = AmplifierSizing::for_total_power(total_power);
        // The 500W here and the 20% in the paragraph below are fixed words. If the sizing rule in
        // AmplifierSizing changes, both texts must be changed with it.
        const QString item =
            sizing.needs_several()
                ? QStringLiteral("Multiple amplifiers: %1 \u00d7 500W 70V amplifiers")
                      .arg(format::whole_number(sizing.amplifier_count))
                : QStringLiteral("Single %1W 70V amplifier").arg(sizing.single_amplifier_watts);
        out += QLatin1String("<div class=\"amplifier-box\">\n<h3>Amplifier Recommendations</h3>\n"
                             "<p>Based on total power requirements with 20% headroom:</p>\n"
                             "<ul><li>") +
               item + QLatin1String("</li></ul>\n</div>\n");
    }
    out += QLatin1String("</div>\n");
}

void HTMLReportFormatter::write_recommendations(QString& out, const ReportData& data) const {
    out += QLatin1String("<div class=\"recommendations\">\n<h3>Installation & Commissioning "
                         "Recommendations</h3>\n<ol>\n");
    // A generic lambda, because the two arrays have different lengths and so different types.
    // Taking them by reference keeps the length known to the range loop.
    const auto items = [&](const auto& list) {
        for (const Recommendation& r : list)
            out += QLatin1String("<li><strong>") + QLatin1String(r.heading) +
                   QLatin1String("</strong> ") + QLatin1String(r.text) + QLatin1String("</li>\n");
    };
    if (data.speaker_form())
        items(SPEAKER_RECOMMENDATIONS);
    else
        items(ZONE_RECOMMENDATIONS);
    out += QLatin1String("</ol>\n</div>\n");
}

// Counterpart of write_head: ends the container, body and document. It must come last, after all
// sections have closed their own divs.
void HTMLReportFormatter::write_closing(QString& out) const {
    out += QLatin1String("</div>\n</body>\n</html>\n");
}

// Gives the CSS class for a speaker type. The named cases are needed because their classes are not
// what the general rule yields: "In-Ceiling" would become "in-ceiling-speakers". Other types
// follow the rule, so "Line Array" gives "line-array-speakers". The result is not escaped.
QString HTMLReportFormatter::speaker_type_class(const QString& type) {
    if (type == QLatin1String("In-Ceiling"))
        return QStringLiteral("ceiling-speakers");
    if (type == QLatin1String("Pendant"))
        return QStringLiteral("pendant-speakers");
    if (type == QLatin1String("Surface Mount"))
        return QStringLiteral("surface-speakers");
    return type.toLower().replace(' ', '-') + QStringLiteral("-speakers");
}

// The callers here pass either the zone's position or its id as fallback, so "3" gives "Zone 3".
// The name is returned as plain text, and they escape it when writing the heading or cell.
QString HTMLReportFormatter::zone_name(const Json& zone, const QString& fallback) {
    return text_or(zone, "name", QStringLiteral("Zone ") + fallback);
}

} // namespace divuzez
