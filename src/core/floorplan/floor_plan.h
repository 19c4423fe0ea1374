#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

namespace divuzez {

// A decoded floor plan: a raster image, or the first page of a PDF rendered
// at twice its size in points. Plan coordinates are its pixels, with the
// top-left corner at the origin.
//
// A plan is decoded once when it is loaded and then shared, unchanged, by
// everything that draws it (both pages, thumbnails, zone pictures, reports
// and the command line), so it is handed around as a shared constant.
class FloorPlan {
public:
    // Larger pictures are refused before they are decoded: at four bytes a
    // pixel this keeps one floor plan well under a gigabyte.
    static constexpr qint64 MAX_PIXELS = 200'000'000;
    static constexpr int MAX_SIDE = 32'000;
    static constexpr double PDF_ZOOM = 2.0;

    // A decoded plan, or why there is none (in words for the user).
    struct Loaded {
        std::shared_ptr<const FloorPlan> plan;
        QString error;
    };

    // Decodes the file at `path` (PNG, JPEG, BMP, GIF, TIFF or PDF).
    static Loaded load(const QString& path);
    // A plan made from a picture already in memory (tests, generated plans).
    static std::shared_ptr<const FloorPlan> from_image(const QImage& image,
                                                       const QString& source_path = {});

    QSize size() const { return image_.size(); }
    const QImage& image() const { return image_; }
    // The file it was decoded from; empty for a plan made in memory.
    const QString& source_path() const { return source_path_; }

    // Paints the plan at the painter's origin, one plan pixel per unit.
    void paint(QPainter& painter) const;

private:
    FloorPlan(QImage image, QString source_path);

    QImage image_;
    QString source_path_;
};

} // namespace divuzez
