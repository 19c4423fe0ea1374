/*
 * Supplies the CSS that the HTML report embeds in its pages, as one constant string that depends
 * on no input. The rules are tied to the markup only through class names, so renaming a class on
 * one side silently drops its styling. The screen layout comes first, and the print block at the
 * end strips the page frame and tightens the tables for paper and PDF. That block has to stay
 * last, because a media query adds no weight and the later of two equally specific rules wins.
 */
#include "core/reports/html_report_formatter.h"

namespace divuzez {

// A status badge is grey until one of the status rules after it overrides the background, so a
// status without a rule still shows white text on grey. Speaker types other than ceiling, pendant
// and surface get a class that has no rule here and keep the cell's normal text colour. The exact
// colour adjustment asks the browser to keep backgrounds in print; without it the white text of
// table headings and the summary card could land on white paper. A block marked to avoid breaks is
// still split when it is taller than a page.
QString html_report_style_sheet() {
    // Everything between the css delimiters reaches the page as it stands, so notes inside need
    // CSS comment syntax. Sizes in em multiply through nesting: a heading cell is 0.92 x 0.8 =
    // 0.736 of the surrounding text on screen and 0.8 x 0.8 = 0.64 in print. Border-box sizing
    // counts padding in the width, so the 1200 px container has 1120 px inside and the summary
    // card 1056 px. Its grid then fits six columns (6 x 150 + 5 x 16 = 980 px), while a seventh
    // would need 1146 px.
    return QStringLiteral(R"css(
* { box-sizing: border-box; }
body {
    font-family: "Segoe UI", "Helvetica Neue", Arial, sans-serif;
    line-height: 1.6;
    color: #333333;
    background-color: #f5f7fa;
    margin: 0;
    padding: 20px;
    -webkit-print-color-adjust: exact;
    print-color-adjust: exact;
}
.container {
    max-width: 1200px;
    margin: 0 auto;
    background: #ffffff;
    padding: 40px;
    border-radius: 10px;
    box-shadow: 0 4px 20px rgba(0, 0, 0, 0.08);
}
.header {
    text-align: center;
    border-bottom: 3px solid #007bff;
    padding-bottom: 24px;
    margin-bottom: 32px;
}
.project-title {
    font-size: 2.4em;
    font-weight: 700;
    text-transform: uppercase;
    letter-spacing: 1px;
    color: #2c3e50;
    margin: 0 0 8px 0;
    overflow-wrap: anywhere;
}
.report-subtitle { font-size: 1.3em; color: #007bff; font-weight: 500; margin-bottom: 6px; }
.generated-date { font-size: 0.9em; color: #6c757d; }
.section { margin-bottom: 36px; page-break-inside: avoid; break-inside: avoid; }
.section-title {
    font-size: 1.35em;
    font-weight: 700;
    text-transform: uppercase;
    letter-spacing: 0.5px;
    color: #2c3e50;
    border-left: 5px solid #007bff;
    padding-left: 14px;
    margin: 0 0 18px 0;
}
.subsection-title { font-size: 1.1em; font-weight: 600; color: #34495e; margin: 20px 0 10px 0; }
.info-grid { display: grid; grid-template-columns: repeat(2, 1fr); gap: 14px; margin-bottom: 16px; }
.info-card {
    background: #f8f9fa;
    border: 1px solid #e9ecef;
    border-radius: 8px;
    padding: 12px 16px;
}
.info-label {
    font-size: 0.75em;
    font-weight: 600;
    text-transform: uppercase;
    letter-spacing: 0.5px;
    color: #6c757d;
    margin-bottom: 4px;
}
.info-value { font-size: 1em; color: #2c3e50; overflow-wrap: anywhere; }
.text-box {
    background: #f8f9fa;
    border: 1px solid #e9ecef;
    border-radius: 8px;
    padding: 14px 18px;
    margin-bottom: 16px;
    overflow-wrap: anywhere;
}
.status-badge {
    display: inline-block;
    padding: 3px 12px;
    border-radius: 12px;
    font-size: 0.85em;
    font-weight: 600;
    color: #ffffff;
    background: #adb5bd;
}
.status-planning { background: #6c757d; }
.status-design { background: #007bff; }
.status-approved { background: #28a745; }
.status-in-progress { background: #fd7e14; }
.status-completed { background: #20c997; }
.tags-container { display: flex; flex-wrap: wrap; gap: 8px; margin-bottom: 12px; }
.tag {
    background: #e3f2fd;
    color: #0d47a1;
    border-radius: 14px;
    padding: 4px 12px;
    font-size: 0.9em;
}
.power-requirements {
    background: #e8f5e9;
    border-left: 5px solid #28a745;
    border-radius: 6px;
    padding: 12px 18px;
}
.zone-card {
    border: 1px solid #dee2e6;
    border-radius: 8px;
    padding: 18px 22px;
    margin-bottom: 20px;
    page-break-inside: avoid;
    break-inside: avoid;
}
.zone-card h3 { margin-top: 0; color: #2c3e50; }
.equipment { margin-top: 10px; }
.equipment ul { margin: 4px 0 10px 0; }
table { width: 100%; border-collapse: collapse; margin: 10px 0 20px 0; font-size: 0.92em; }
th {
    background: linear-gradient(135deg, #667eea 0%, #764ba2 100%);
    color: #ffffff;
    text-transform: uppercase;
    font-size: 0.8em;
    letter-spacing: 0.5px;
    text-align: left;
    padding: 10px 12px;
}
td { padding: 9px 12px; border-bottom: 1px solid #e9ecef; overflow-wrap: break-word; }
tr:nth-child(even) td { background: #f8f9fa; }
.speaker-number { text-align: center; color: #6c757d; }
td span { white-space: nowrap; }
.ceiling-speakers { color: #0066cc; font-weight: bold; }
.pendant-speakers { color: #009933; font-weight: bold; }
.surface-speakers { color: #cc3300; font-weight: bold; }
.spacing-grid { display: grid; grid-template-columns: repeat(4, 1fr); gap: 12px; margin-bottom: 10px; }
.spacing-card {
    background: #f8f9fa;
    border: 1px solid #e9ecef;
    border-radius: 8px;
    padding: 10px;
    text-align: center;
}
.uniform { color: #28a745; font-weight: bold; }
.variable { color: #fd7e14; font-weight: bold; }
.spacing-note {
    background: #fff8e1;
    border-radius: 6px;
    padding: 8px 12px;
    font-size: 0.85em;
    margin: 6px 0 16px 0;
}
.summary-card {
    background: linear-gradient(135deg, #667eea 0%, #764ba2 100%);
    color: #ffffff;
    border-radius: 12px;
    padding: 28px 32px;
    margin-bottom: 36px;
    page-break-inside: avoid;
    break-inside: avoid;
}
.summary-title { margin: 0 0 18px 0; font-size: 1.4em; text-transform: uppercase; letter-spacing: 1px; }
.summary-stats { display: grid; grid-template-columns: repeat(auto-fit, minmax(150px, 1fr)); gap: 16px; }
.stat-item { text-align: center; background: rgba(255, 255, 255, 0.12); border-radius: 8px; padding: 14px; }
.stat-number { font-size: 2em; font-weight: 700; overflow-wrap: anywhere; }
.stat-label { font-size: 0.85em; text-transform: uppercase; letter-spacing: 0.5px; opacity: 0.9; }
.amplifier-box {
    background: rgba(255, 255, 255, 0.15);
    border-radius: 8px;
    padding: 14px 20px;
    margin-top: 20px;
}
.amplifier-box h3 { margin: 0 0 6px 0; }
.recommendations {
    background: #fff9e6;
    border: 1px solid #ffe08a;
    color: #856404;
    border-radius: 8px;
    padding: 20px 28px;
    page-break-inside: avoid;
    break-inside: avoid;
}
.recommendations h3 { margin-top: 0; }
.recommendations li { margin-bottom: 8px; }
@media print {
    body { background: #ffffff; padding: 0; }
    .container { box-shadow: none; max-width: none; padding: 0; border-radius: 0; }
    table { font-size: 0.8em; }
    th, td { padding: 6px 8px; }
    .section, .zone-card, .summary-card, .recommendations { page-break-inside: avoid; break-inside: avoid; }
}
)css");
}

} // namespace divuzez
