/*
 * Builds a material list as comma-separated text: merged controllers and materials first, then
 * amplifiers and cable from the circuit schedule. Descriptions go through csv_field, which defuses
 * formulas and quotes where needed; types, quantities and the last column are fixed texts or
 * formatted numbers and are written directly. generate collects the warnings first and hands
 * render to the base class, which writes the file.
 */
#include "core/reports/csv_report_formatter.h"

#include "core/reports/circuit_schedule.h"
#include "core/support/formatting.h"

namespace divuzez {

namespace {

// Spreadsheets take a cell for a formula when it starts with = + - or @, also
// after leading whitespace, which they skip; a cell starting with a tab or a
// carriage return is defused as well.
bool looks_like_formula(const QString& text) {
    if (text.isEmpty())
        return false;
    if (text.front() == '\t' || text.front() == '\r')
        return true;
    // The first character that is not blank decides: "  -3 dB" counts as a formula, "A-1" does
    // not. Text made only of spaces or line feeds falls through to false.
    for (const QChar c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '=' || c == '+' || c == '-' || c == '@';
    }
    return false;
}

void write_record(QString& out, const char* item_type, const QString& description,
                  const NumberSum& quantity) {
    out += QLatin1String(item_type);
    out += ',';
    out += CSVReportFormatter::csv_field(description);
    out += ',';
    // The summed quantity is always a number and is written as it is, so a
    // negative quantity stays a number rather than being defused as a formula.
    out += format::value_text(quantity.value());
    out += QLatin1String(",Various\n");
}

} // namespace

CSVReportFormatter::CSVReportFormatter(Logger logger)
    : BaseReportFormatter(std::move(logger), "CSVReportFormatter") {}

QStringList CSVReportFormatter::validate_data(const ReportData& data) const {
    QStringList warnings = BaseReportFormatter::validate_data(data);
    // Adds to the base warnings when the merged lists are both empty. The report is still written,
    // with the header line and whatever circuit rows there are.
    const MaterialSummary summary = get_material_summary(data.zones_data);
    if (summary.controllers.empty() && summary.materials.empty())
        warnings << QStringLiteral("No materials or controllers found in any zones");
    return warnings;
}

QString CSVReportFormatter::csv_field(const QString& text) {
    // The apostrophe goes in before the quoting, so that it ends up inside the quotes as the first
    // character of the cell. The text =A,"B" first becomes '=A,"B" and finally "'=A,""B""".
    QString field = looks_like_formula(text) ? QLatin1Char('\'') + text : text;
    if (field.contains(',') || field.contains('"') || field.contains('\n') ||
        field.contains('\r')) {
        // Inner quotes are doubled before the outer pair is added; the other way round, the
        // enclosing quotes would be doubled as well.
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QString CSVReportFormatter::render(const ReportData& data) const {
    const MaterialSummary summary = get_material_summary(data.zones_data);
    QString out = QStringLiteral("Item Type,Item Description,Quantity,Zone Assignment\n");
    for (const auto& [description, quantity] : summary.controllers.entries())
        write_record(out, "Controller", description, quantity);
    for (const auto& [description, quantity] : summary.materials.entries())
        write_record(out, "Material", description, quantity);
    const CircuitSchedule lines = CircuitSchedule::of(data);
    // The quantity is not escaped here, so callers must pass plain number text without a comma.
    const auto row = [&](const char* type, const QString& description, const QString& quantity,
                         const char* where) {
        out += QLatin1String(type) + ',' + csv_field(description) + ',' + quantity + ',' +
               QLatin1String(where) + '\n';
    };
    for (const auto& [model, count] : lines.amplifier_models)
        row("Amplifier", model + " (" + lines.line_voltage + ")", QString::number(count),
            "Head End");
    // Each gauge gives two rows for the same cable, one in feet and one in metres: 100 ft appears
    // again as 30.48 m before formatting. The rows are alternatives and must not be added
    // together.
    for (const CircuitSchedule::Cable& cable : lines.cable) {
        row("Cable", cable.gauge + " speaker cable (ft)", format::whole_number(cable.feet),
            "Various");
        row("Cable", cable.gauge + " speaker cable (m)", format::whole_number(cable.metres()),
            "Various");
    }
    return out;
}

ReportGenerationResult CSVReportFormatter::generate(const ReportData& data,
                                                    const QString& file_path,
                                                    const std::optional<ReportConfig>&) {
    // The material list has no options.
    return write_report(
        file_path, validate_data(data), [&] { return render(data); }, QStringLiteral("CSV report"),
        QStringLiteral("CSV report"));
}

} // namespace divuzez
