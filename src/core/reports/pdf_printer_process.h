#pragma once

#include "core/reports/pdf_report_formatter.h"
#include "core/reports/report_generator.h"

namespace divuzez {

// File name of the PDF printer program, installed beside every program that
// prints PDF reports.
inline constexpr const char* PDF_PRINTER_PROGRAM = "divuzez-cli-pdf";

// Prints through the PDF printer program beside this one, which runs the web
// engine in its own process: neither the application nor the command line
// loads the engine, so both start without its cost. While the printer runs,
// this process keeps handling events (windows repaint, a progress dialog
// stays live).
HtmlToPdf print_in_helper_process();

// The PDF format, printed by the helper program over a generator's plain
// HTML format.
PdfFormatterFactory helper_pdf_formatter_factory();

} // namespace divuzez
