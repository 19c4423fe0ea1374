#pragma once

#include "core/reports/pdf_report_formatter.h"
#include "core/reports/report_generator.h"

namespace divuzez {

// Prints with the web engine in this process (see HtmlToPdfConverter).
HtmlToPdf print_with_web_engine(Logger logger = nullptr);

// Makes the PDF format, printed in this process, over a generator's plain HTML format.
PdfFormatterFactory pdf_formatter_factory();

} // namespace divuzez
