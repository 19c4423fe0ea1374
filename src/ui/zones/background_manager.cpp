/*
 * Loads a floor plan from an image or PDF file, holds it as a pixmap and paints it below a zoomed
 * view. Both readers return a QImage or record a reason through fail(), and load_background()
 * swaps the new picture in only once it has become a valid pixmap. The painted copy for reduced
 * zooms is cached by zoom alone, so whatever replaces the pixmap must also reset that cache.
 */
#include "ui/zones/background_manager.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QWidget>
#include <cmath>

namespace divuzez {

BackgroundManager::BackgroundManager(QWidget* view)
    : view_(view), log_(get_logger("background_manager")) {}

void BackgroundManager::fail(const QString& reason) {
    last_error_ = reason;
}

// Both limits are needed: 32,000 x 32,000 passes the side limit but has 1,024 million pixels. The
// bounds are inclusive, so 20,000 x 10,000, exactly 200 million, is accepted. The sizes are
// doubles, which keeps the product from overflowing an int.
bool BackgroundManager::size_acceptable(double width, double height, const QString& path) {
    if (width > MAX_SIDE || height > MAX_SIDE || width * height > double(MAX_PIXELS)) {
        LOG_ERROR(log_, "Background image too large: {} ({}x{})", path, width, height);
        fail(QStringLiteral("The floor plan is too large (%1 \u00d7 %2 pixels). The largest "
                            "supported floor plan has %3 million pixels and sides of at most "
                            "%4 pixels.")
                 .arg(width, 0, 'f', 0)
                 .arg(height, 0, 'f', 0)
                 .arg(MAX_PIXELS / 1'000'000)
                 .arg(MAX_SIDE));
        return false;
    }
    return true;
}

std::optional<QImage> BackgroundManager::read_raster(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken sideways appears upright.
    reader.setAutoTransform(true);
    // Asks for the size before decoding the pixels. Some formats cannot tell it in advance; the
    // check is then skipped and the allocation limit below is what bounds the read.
    const QSize size = reader.size();
    if (size.isValid() && !size_acceptable(size.width(), size.height(), path)) {
        return std::nullopt;
    }
    // The size was checked above; let the reader allocate what that allows.
    QImageReader::setAllocationLimit(int(MAX_PIXELS * 4 / (1024 * 1024)) + 1);
    // The limit just set counts megabytes and holds for the whole process: 200,000,000 x 4 /
    // 1,048,576 is 762 in integer division, and adding 1 covers the remainder. Under Qt's lower
    // default, plans that pass the size check could still be refused.
    QImage image = reader.read();
    if (image.isNull()) {
        LOG_ERROR(log_, "Failed to load background image: {} ({})", path, reader.errorString());
        fail(QStringLiteral("The file is not a readable image (%1).").arg(reader.errorString()));
        return std::nullopt;
    }
    return image;
}

std::optional<QImage> BackgroundManager::read_pdf_page(const QString& path) {
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(path);
    if (error != QPdfDocument::Error::None) {
        const bool locked = error == QPdfDocument::Error::IncorrectPassword;
        LOG_ERROR(log_, "Failed to open PDF {}: error {}", path, static_cast<int>(error));
        fail(locked ? QStringLiteral("The PDF is protected by a password.")
                    : QStringLiteral("The file is not a readable PDF document."));
        return std::nullopt;
    }
    if (document.pageCount() < 1) {
        LOG_ERROR(log_, "PDF has no pages: {}", path);
        fail(QStringLiteral("The PDF document has no pages."));
        return std::nullopt;
    }
    // Page sizes come in points, 72 to the inch. A page of 612 x 792 points becomes 1224 x 1584
    // pixels at a zoom of 2.
    const QSizeF points = document.pagePointSize(0);
    const double width = std::round(points.width() * PDF_ZOOM);
    const double height = std::round(points.height() * PDF_ZOOM);
    // Written as a negation so that NaN, which fails every comparison, is rejected as well.
    if (!(width >= 1 && height >= 1)) {
        fail(QStringLiteral("The first page of the PDF has no size."));
        return std::nullopt;
    }
    // Checked before render(), which would otherwise allocate the full page image first.
    if (!size_acceptable(width, height, path)) {
        return std::nullopt;
    }
    QImage page = document.render(0, QSize(int(width), int(height)));
    if (page.isNull()) {
        fail(QStringLiteral("The first page of the PDF could not be rendered."));
        return std::nullopt;
    }
    // A floor plan has no transparency: render the page on white.
    QImage flattened(page.size(), QImage::Format_RGB888);
    // A new QImage has undefined contents, so it has to be filled before the page is blended onto
    // it.
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, page);
    // Painting must be finished before the image is handed out, while the painter is still in
    // scope.
    painter.end();
    return flattened;
}

// Members of the current plan are assigned only after the last step that can be refused, which is
// how a failed load leaves the old one on screen. Exceptions are turned into a false result with
// their text as the reason.
bool BackgroundManager::load_background(const QString& path) {
    try {
        last_error_.clear();
        if (path.isEmpty()) {
            LOG_ERROR(log_, "Cannot load background: image_path is empty");
            fail(QStringLiteral("No file was given."));
            return false;
        }
        if (!QFileInfo(path).isFile()) {
            LOG_ERROR(log_, "Background image not found: {}", path);
            fail(QStringLiteral("The file does not exist."));
            return false;
        }
        // The suffix alone picks the reader, in any letter case: "Plan.PDF" is opened as a PDF,
        // while a PDF under another suffix goes to the image reader.
        const bool pdf = path.toLower().endsWith(QStringLiteral(".pdf"));
        std::optional<QImage> image = pdf ? read_pdf_page(path) : read_raster(path);
        if (!image || image->isNull()) {
            LOG_ERROR(log_, "Failed to load background image: {}", path);
            // The readers usually give a more precise reason; this one only fills the gap.
            if (last_error_.isEmpty()) {
                fail(QStringLiteral("The file could not be read."));
            }
            return false;
        }
        QPixmap pixmap = QPixmap::fromImage(std::move(*image));
        if (pixmap.isNull()) {
            fail(QStringLiteral("There is not enough memory to show this floor plan."));
            return false;
        }
        pixmap_ = std::move(pixmap);
        path_ = path;
        // The cache is matched by zoom only, so at an unchanged zoom the previous plan's reduced
        // copy would still be drawn.
        scaled_cache_ = QPixmap();
        scaled_cache_zoom_ = 0.0;
        LOG_INFO(log_, "Background loaded successfully: {} ({}x{})", path, pixmap_.width(),
                 pixmap_.height());
        if (view_ != nullptr) {
            view_->update();
        }
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error loading background {}: {}", path, error.what());
        fail(QString::fromUtf8(error.what()));
        return false;
    }
}

// Drops picture, cache and path together and returns true even if nothing was loaded. The last
// error is left as it was.
bool BackgroundManager::clear_background() {
    const QString old_path = path_.value_or(QString());
    pixmap_ = QPixmap();
    scaled_cache_ = QPixmap();
    scaled_cache_zoom_ = 0.0;
    path_.reset();
    if (view_ != nullptr) {
        view_->update();
    }
    LOG_INFO(log_, "Background cleared: {}", old_path);
    return true;
}

void BackgroundManager::draw(QPainter& painter) const {
    if (pixmap_.isNull()) {
        return;
    }
    // The cached copy fits only a uniform, positive scale with an optional shift. Rotation, shear
    // or different factors for x and y go to the plain drawing below, as does a zoom of 1 or more,
    // where a scaled copy would save nothing.
    const QTransform transform = painter.worldTransform();
    const double zoom = transform.m11();
    const bool plain_scale = transform.type() <= QTransform::TxScale && zoom > 0.0 &&
                             qFuzzyCompare(zoom, transform.m22());
    if (!plain_scale || zoom >= 1.0) {
        painter.drawPixmap(0, 0, pixmap_);
        return;
    }
    // Scaling a large plan down on every frame is what makes panning slow:
    // keep one smoothly reduced copy for the zoom in use and draw it 1:1.
    if (scaled_cache_.isNull() || !qFuzzyCompare(scaled_cache_zoom_, zoom)) {
        // A plan 4000 pixels wide at zoom 0.25 gets a 1000 pixel copy. The minimum of 1 matters
        // for tiny zooms: a side of 0 would give a null pixmap, which would count as missing on
        // every frame.
        const QSize target(std::max(1, int(std::lround(pixmap_.width() * zoom))),
                           std::max(1, int(std::lround(pixmap_.height() * zoom))));
        scaled_cache_ = pixmap_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_cache_zoom_ = zoom;
    }
    painter.save();
    // The copy already contains the zoom, so only the shift may remain or it would be scaled
    // twice. The saved state is restored for whatever is painted next.
    painter.setWorldTransform(QTransform::fromTranslate(transform.dx(), transform.dy()));
    painter.drawPixmap(0, 0, scaled_cache_);
    painter.restore();
}

} // namespace divuzez
