#pragma once

#include "core/reports/pdf_report_formatter.h"
#include "core/reports/report_generator.h"

namespace divuzez::cli {

// Prints through the divuzez-cli-pdf helper beside this program, which runs
// the web engine in its own process.
HtmlToPdf print_in_helper_process();

// The PDF format of the command line, printed by the helper.
PdfFormatterFactory helper_pdf_formatter_factory();

} // namespace divuzez::cli
