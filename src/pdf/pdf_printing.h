#pragma once

#include "core/reports/pdf_report_formatter.h"

namespace divuzez {

// Prints with the web engine in this process (see HtmlToPdfConverter).
HtmlToPdf print_with_web_engine(Logger logger = nullptr);

} // namespace divuzez
