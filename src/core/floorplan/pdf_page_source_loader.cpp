#include "core/floorplan/pdf_page_source_loader.h"

#include "core/support/app_paths.h"
#include "core/support/logger.h"

#include <QDir>
#include <QLibrary>

namespace divuzez {

namespace {

struct PdfModule {
    PdfPageSourceFactory create = nullptr;
    QString problem;
};

QString module_missing(const QString& path) {
    return QStringLiteral("PDF floor plans cannot be read: the program's PDF module (%1) is "
                          "missing or damaged.")
        .arg(QDir::toNativeSeparators(path));
}

PdfModule load_module() {
    Logger log = get_logger("floor_plan");
    const QString dir = app_paths::module_dir();
    const QString path = QDir(dir).filePath(QStringLiteral("divuzez_pdf_pages.so"));
    if (dir.isEmpty()) {
        LOG_ERROR(log, "Cannot find the PDF module: the program's own path is unknown");
        return {nullptr, module_missing(path)};
    }
    // The library stays loaded for the rest of the process (QLibrary does not
    // unload it when the handle goes), as the pages it renders may outlive
    // any one reader.
    QLibrary library(path);
    auto create = reinterpret_cast<PdfPageSourceFactory>(library.resolve(PDF_PAGE_SOURCE_FACTORY));
    if (create != nullptr)
        return {create, {}};
    LOG_ERROR(log, "Cannot load the PDF module {}: {}", path, library.errorString());
    return {nullptr, module_missing(path)};
}

} // namespace

std::unique_ptr<PdfPageSource> load_pdf_page_source(QString* problem) {
    static const PdfModule module = load_module();
    if (module.create == nullptr) {
        if (problem != nullptr)
            *problem = module.problem;
        return nullptr;
    }
    return std::unique_ptr<PdfPageSource>(module.create());
}

} // namespace divuzez
