#pragma once

#include "core/support/logger.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;
class QWidget;

namespace divuzez {

// The floor plan under the zones: a raster image, or the first page of a PDF
// rendered at twice its size in points. It is painted with its top-left
// corner at the canvas origin, one image pixel per canvas pixel.
class BackgroundManager {
public:
    // Larger pictures are refused before they are decoded: at four bytes a
    // pixel this keeps one floor plan well under a gigabyte.
    static constexpr qint64 MAX_PIXELS = 200'000'000;
    static constexpr int MAX_SIDE = 32'000;
    static constexpr double PDF_ZOOM = 2.0;

    // `view` is repainted when the floor plan changes; may be null.
    explicit BackgroundManager(QWidget* view);

    // Loads `path`; on failure the floor plan shown so far stays and
    // last_error() says why.
    bool load_background(const QString& path);
    bool has_background() const { return !pixmap_.isNull(); }
    bool clear_background();
    std::optional<QString> get_background_path() const { return path_; }
    // The program points the path at the project's own copy after loading.
    void set_background_path(const QString& path) { path_ = path; }
    QSize get_background_size() const { return pixmap_.isNull() ? QSize(0, 0) : pixmap_.size(); }
    const QPixmap& pixmap() const { return pixmap_; }
    // Why the last load failed, in words for the user; empty after a success.
    QString last_error() const { return last_error_; }

    // Paints the floor plan. At zooms below 1 a smoothly scaled copy is kept
    // between frames so that repaints do not rescale the whole picture.
    void draw(QPainter& painter) const;

private:
    std::optional<QImage> read_raster(const QString& path);
    std::optional<QImage> read_pdf_page(const QString& path);
    bool size_acceptable(double width, double height, const QString& path);
    void fail(const QString& reason);

    QWidget* view_;
    QPixmap pixmap_;
    std::optional<QString> path_;
    QString last_error_;
    mutable QPixmap scaled_cache_;
    mutable double scaled_cache_zoom_ = 0.0;
    Logger log_;
};

} // namespace divuzez
