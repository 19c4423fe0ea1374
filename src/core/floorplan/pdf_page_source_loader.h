#pragma once

#include "core/floorplan/pdf_page_source.h"

#include <QString>
#include <memory>

namespace divuzez {

// A new PDF page source from the PDF module, loading the module on first
// use; null, with the reason in words for the user in `problem`, when the
// module cannot be loaded. Safe to call from any thread.
std::unique_ptr<PdfPageSource> load_pdf_page_source(QString* problem);

} // namespace divuzez
