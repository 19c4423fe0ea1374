#pragma once

#include "core/floorplan/dxf_drawing.h"

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;

namespace divuzez {

// A decoded floor plan: a raster image, the first page of a PDF rendered
// at twice its size in points, or a CAD drawing (DXF) kept as vectors. Plan
// coordinates are the picture's pixels, or for a drawing the pixels
// DxfReader maps it to, with the top-left corner at the origin.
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

    // Decodes the file at `path` (PNG, JPEG, BMP, GIF, TIFF, PDF or DXF). A
    // drawing starts with the layers hidden that are off or frozen in it.
    static Loaded load(const QString& path);
    // A plan made from a picture already in memory (tests, generated plans).
    static std::shared_ptr<const FloorPlan> from_image(const QImage& image,
                                                       const QString& source_path = {});

    QSize size() const;
    // The picture; null for a drawing.
    const QImage& image() const { return image_; }
    // The drawing; null for a picture.
    const std::shared_ptr<const DxfDrawing>& drawing() const { return drawing_; }
    // Layers of the drawing that are not painted.
    const QSet<QString>& hidden_layers() const { return hidden_layers_; }
    // The same plan with other layers hidden; shares the decoded drawing.
    std::shared_ptr<const FloorPlan> with_hidden_layers(const QSet<QString>& hidden) const;
    // The file it was decoded from; empty for a plan made in memory.
    const QString& source_path() const { return source_path_; }

    // Paints the plan at the painter's origin, one plan pixel per unit.
    void paint(QPainter& painter) const;

private:
    FloorPlan(QImage image, QString source_path);
    FloorPlan(std::shared_ptr<const DxfDrawing> drawing, QSet<QString> hidden, QString source_path);

    QImage image_;
    std::shared_ptr<const DxfDrawing> drawing_;
    QSet<QString> hidden_layers_;
    QString source_path_;
};

} // namespace divuzez
