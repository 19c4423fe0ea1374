/*
 * Turns the canvas into a file: export_image checks that there is something to draw, proposes a
 * name and filter, asks for the destination and hands the final path to the view's PDF or image
 * writer. The static helpers keep no state and pass along two strings, the filter text and the
 * path. The suffix of the finished path decides what gets written, so path_with_extension has to
 * run before image_format_for. The outcome reaches the user as status messages and dialogs, and
 * the caller as a bool.
 */
#include "ui/zones/export_manager.h"

#include "core/floorplan/background_manager.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/zones/zones_view.h"

#include <QDir>
#include <QFileInfo>

namespace divuzez {

namespace {

// path_with_extension compares the chosen filter with these texts for equality, so each must match
// its entry in FILTERS character for character. A mismatch would leave the typed name without an
// extension.
const QString PDF_FILTER = QStringLiteral("PDF Files (*.pdf)");
const QString PNG_FILTER = QStringLiteral("PNG Files (*.png)");
const QString JPEG_FILTER = QStringLiteral("JPEG Files (*.jpg)");
const QString BMP_FILTER = QStringLiteral("BMP Files (*.bmp)");
const QString TIFF_FILTER = QStringLiteral("TIFF Files (*.tiff)");

} // namespace

const QString ExportManager::FILTERS = QStringLiteral(
    "PDF Files (*.pdf);;PNG Files (*.png);;JPEG Files (*.jpg);;BMP Files (*.bmp);;TIFF Files "
    "(*.tiff);;All Files (*)");

ExportManager::ExportManager(ZonesView& view, QObject* parent)
    : QObject(parent), view_(view), log_(get_logger("export_manager")) {}

QString ExportManager::filter_for_suffix(const QString& suffix) {
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg")) {
        return JPEG_FILTER;
    }
    if (lower == QLatin1String("bmp")) {
        return BMP_FILTER;
    }
    if (lower == QLatin1String("tif") || lower == QLatin1String("tiff")) {
        return TIFF_FILTER;
    }
    if (lower == QLatin1String("pdf")) {
        return PDF_FILTER;
    }
    // A suffix with no case above, such as "dxf" or an empty one, gets PNG.
    return PNG_FILTER;
}

// Finds the rule whose filter equals the chosen one and tests the ending on a lower-case copy.
// With the JPEG filter "plan.JPEG" stays as typed; with the PNG filter "plan" becomes "plan.png"
// and "plan.pdf" becomes "plan.pdf.png".
QString ExportManager::path_with_extension(const QString& path, const QString& filter) {
    struct Rule {
        const QString& filter;
        QString extension;
        QString alternative;
    };
    const Rule rules[] = {{PDF_FILTER, QStringLiteral(".pdf"), {}},
                          {PNG_FILTER, QStringLiteral(".png"), {}},
                          {JPEG_FILTER, QStringLiteral(".jpg"), QStringLiteral(".jpeg")},
                          {BMP_FILTER, QStringLiteral(".bmp"), {}},
                          {TIFF_FILTER, QStringLiteral(".tiff"), QStringLiteral(".tif")}};
    const QString lower = path.toLower();
    for (const Rule& rule : rules) {
        if (filter != rule.filter) {
            continue;
        }
        if (lower.endsWith(rule.extension) ||
            (!rule.alternative.isEmpty() && lower.endsWith(rule.alternative))) {
            return path;
        }
        return path + rule.extension;
    }
    // All Files matches no rule, so the typed name is kept even when it has no extension.
    return path;
}

const char* ExportManager::image_format_for(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return "JPEG";
    }
    if (suffix == QLatin1String("bmp")) {
        return "BMP";
    }
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
        return "TIFF";
    }
    // Also the result for "pdf" and for a missing suffix, so callers have to pick out PDF paths
    // before asking for an image format.
    return "PNG";
}

bool ExportManager::export_image() {
    QWidget* parent = &view_;
    const BackgroundManager& background = view_.background_manager();
    // A background without zones, or zones without a background, is enough to export.
    if (!background.has_background() && view_.zones().isEmpty()) {
        AlertDialog::show_warning(parent, QStringLiteral("Nothing to Export"),
                                  QStringLiteral("There is no background image or zones to "
                                                 "export. Please add content first."));
        return false;
    }
    QString proposed;
    QString filter = PNG_FILTER;
    if (const std::optional<QString> plan = view_.floor_plan_path();
        plan && background.has_background()) {
        const QFileInfo info(*plan);
        // completeBaseName drops just the last suffix: "house.v2.jpg" proposes "house.v2_export"
        // in the same folder, with the JPEG filter preselected.
        proposed = QDir(info.absolutePath()).filePath(info.completeBaseName() + "_export");
        filter = filter_for_suffix(info.suffix());
    }
    const FileChooser::SaveChoice choice = FileChooser::choose_save_file(
        parent, QStringLiteral("Export Drawing"), proposed, FILTERS, filter);
    // An empty path means no file was chosen, so the flow ends without a message.
    if (choice.path.isEmpty()) {
        return false;
    }
    const QString path = path_with_extension(choice.path, choice.filter);
    emit status_message(QStringLiteral("Exporting... Please wait"));
    FileWriteResult written;
    // A writer can fail by throwing or by returning a result that tests false. Both ways end in
    // the same status text and dialog, but the exception is also logged here.
    try {
        written = path.toLower().endsWith(QStringLiteral(".pdf"))
                      ? view_.export_to_pdf(path)
                      : view_.export_to_image(path, image_format_for(path));
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Export to {} failed: {}", path, error.what());
        emit status_message(QStringLiteral("Export failed"));
        AlertDialog::show_error(
            parent, QStringLiteral("Export Failed"),
            QStringLiteral("Failed to export: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
    if (!written) {
        emit status_message(QStringLiteral("Export failed"));
        AlertDialog::show_error(parent, QStringLiteral("Export Failed"),
                                QStringLiteral("Failed to export: %1").arg(written.message()));
        return false;
    }
    emit status_message(QStringLiteral("Export completed successfully"));
    AlertDialog::show_info(parent, QStringLiteral("Export Complete"),
                           QStringLiteral("File exported to:\n%1").arg(path));
    return true;
}

} // namespace divuzez
