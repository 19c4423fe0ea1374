/*
 * Loads a floor plan from a picture, the first page of a PDF or a CAD drawing, and paints it. A
 * plan holds either an image or a drawing, and whether the drawing is set decides how its size,
 * its painting and its layers are handled. load() chooses the reader by the file's suffix and
 * turns failures into a text for the user. Sizes are checked before pixels are decoded or rendered
 * wherever they are known, and pictures are converted once so that painting need not do it.
 */
#include "core/floorplan/floor_plan.h"

#include "core/floorplan/dxf_reader.h"
#include "core/floorplan/pdf_page_source_loader.h"
#include "core/support/logger.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <optional>

namespace divuzez {

namespace {

Logger& logger() {
    static Logger log = get_logger("floor_plan");
    return log;
}

// Nullopt when a picture of this size may be decoded, else why not.
std::optional<QString> size_problem(double width, double height, const QString& path) {
    // Sides and area are limited separately, since a long narrow picture can keep to one and break
    // the other. The product is taken in double, where it cannot overflow as an int could.
    if (width <= FloorPlan::MAX_SIDE && height <= FloorPlan::MAX_SIDE &&
        width * height <= double(FloorPlan::MAX_PIXELS))
        return std::nullopt;
    LOG_ERROR(logger(), "Background image too large: {} ({}x{})", path, width, height);
    return QStringLiteral("The floor plan is too large (%1 \u00d7 %2 pixels). The largest "
                          "supported floor plan has %3 million pixels and sides of at most "
                          "%4 pixels.")
        .arg(width, 0, 'f', 0)
        .arg(height, 0, 'f', 0)
        .arg(FloorPlan::MAX_PIXELS / 1'000'000)
        .arg(FloorPlan::MAX_SIDE);
}

// A null image marks a failure; `error` then says why.
struct Decoded {
    QImage image;
    QString error;
};

Decoded read_raster(const QString& path) {
    QImageReader reader(path);
    // Turns photos upright by their orientation tag. size() does not take that into account, but
    // the limits are the same for both sides, so swapping them changes nothing.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Some formats do not tell their size before decoding; then the allocation limit below is what
    // bounds the picture.
    if (size.isValid()) {
        if (std::optional<QString> problem = size_problem(size.width(), size.height(), path))
            return {{}, *problem};
    }
    // The size was checked above; let the reader allocate what that allows.
    QImageReader::setAllocationLimit(int(FloorPlan::MAX_PIXELS * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull()) {
        LOG_ERROR(logger(), "Failed to load background image: {} ({})", path, reader.errorString());
        return {{},
                QStringLiteral("The file is not a readable image (%1).").arg(reader.errorString())};
    }
    return {std::move(image), {}};
}

Decoded read_pdf_page(const QString& path) {
    QString module_problem;
    const std::unique_ptr<PdfPageSource> document = load_pdf_page_source(&module_problem);
    // No document means the PDF module could not be provided, and module_problem holds the reason.
    if (!document)
        return {{}, module_problem};
    const PdfPageSource::Opened opened = document->open(path);
    if (opened != PdfPageSource::Opened::OK) {
        const bool locked = opened == PdfPageSource::Opened::LOCKED;
        LOG_ERROR(logger(), "Failed to open PDF {}: {}", path, locked ? "locked" : "unreadable");
        return {{},
                locked ? QStringLiteral("The PDF is protected by a password.")
                       : QStringLiteral("The file is not a readable PDF document.")};
    }
    if (document->page_count() < 1) {
        LOG_ERROR(logger(), "PDF has no pages: {}", path);
        return {{}, QStringLiteral("The PDF document has no pages.")};
    }
    const QSizeF points = document->first_page_points();
    // Page sizes are in points, 72 to the inch; the zoom is the number of pixels per point.
    const double width = std::round(points.width() * FloorPlan::PDF_ZOOM);
    const double height = std::round(points.height() * FloorPlan::PDF_ZOOM);
    // Written as a negated test so that a width or height that is not a number is refused too,
    // before it is converted to int.
    if (!(width >= 1 && height >= 1))
        return {{}, QStringLiteral("The first page of the PDF has no size.")};
    if (std::optional<QString> problem = size_problem(width, height, path))
        return {{}, *problem};
    const QImage page = document->render_first_page(QSize(int(width), int(height)));
    if (page.isNull())
        return {{}, QStringLiteral("The first page of the PDF could not be rendered.")};
    // A floor plan has no transparency: render the page on white.
    QImage flattened(page.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, page);
    // The painter has to let go of the image before the image is moved out.
    painter.end();
    return {std::move(flattened), {}};
}

// The picture in the format the raster painter draws fastest, as a screen
// pixmap would hold it.
QImage paint_ready(QImage image) {
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

} // namespace

// Leaves drawing_ empty, which is how the other methods recognise a picture.
FloorPlan::FloorPlan(QImage image, QString source_path)
    : image_(std::move(image)), source_path_(std::move(source_path)) {}

// The drawing is shared and not copied, so plans that differ only in their hidden layers cost
// little.
FloorPlan::FloorPlan(std::shared_ptr<const DxfDrawing> drawing, QSet<QString> hidden,
                     QString source_path)
    : drawing_(std::move(drawing)), hidden_layers_(std::move(hidden)),
      source_path_(std::move(source_path)) {}

FloorPlan::Loaded FloorPlan::load(const QString& path) {
    try {
        if (path.isEmpty())
            return {nullptr, QStringLiteral("No file was given.")};
        // isFile() is false for folders too, so they are turned down here with the same message.
        if (!QFileInfo(path).isFile()) {
            LOG_ERROR(logger(), "Background image not found: {}", path);
            return {nullptr, QStringLiteral("The file does not exist.")};
        }
        if (DxfReader::is_drawing_path(path)) {
            DxfReader::Result read = DxfReader::read_file(path);
            if (!read.drawing)
                return {nullptr, read.error};
            // Layers switched off in the file start hidden. The names are gathered before the
            // drawing is moved into the plan.
            QSet<QString> hidden;
            for (const DxfDrawing::Layer& layer : read.drawing->layers) {
                if (layer.hidden_in_file)
                    hidden.insert(layer.name);
            }
            return {std::shared_ptr<const FloorPlan>(
                        new FloorPlan(std::move(read.drawing), std::move(hidden), path)),
                    {}};
        }
        // Anything that is neither a drawing nor a PDF by its suffix is tried as a picture, and
        // QImageReader decides whether it is one.
        const bool pdf = path.toLower().endsWith(QStringLiteral(".pdf"));
        Decoded decoded = pdf ? read_pdf_page(path) : read_raster(path);
        if (decoded.image.isNull()) {
            LOG_ERROR(logger(), "Failed to load background image: {}", path);
            return {nullptr, decoded.error.isEmpty() ? QStringLiteral("The file could not be read.")
                                                     : decoded.error};
        }
        QImage image = paint_ready(std::move(decoded.image));
        // The picture was decoded, so a null image at this point comes from the conversion.
        if (image.isNull())
            return {nullptr, QStringLiteral("There is not enough memory to show this floor plan.")};
        LOG_INFO(logger(), "Background loaded successfully: {} ({}x{})", path, image.width(),
                 image.height());
        return {std::shared_ptr<const FloorPlan>(new FloorPlan(std::move(image), path)), {}};
    } catch (const std::exception& error) {
        LOG_ERROR(logger(), "Error loading background {}: {}", path, error.what());
        return {nullptr, QString::fromUtf8(error.what())};
    }
}

std::shared_ptr<const FloorPlan> FloorPlan::from_image(const QImage& image,
                                                       const QString& source_path) {
    // A null image gives no plan at all, so callers have to check the result.
    if (image.isNull())
        return nullptr;
    return std::shared_ptr<const FloorPlan>(new FloorPlan(paint_ready(image), source_path));
}

// Rounded up so that a fraction of a pixel at the edge is not cut off: a width of 1040.3 gives
// 1041.
QSize FloorPlan::size() const {
    if (drawing_)
        return QSize(int(std::ceil(drawing_->size.width())),
                     int(std::ceil(drawing_->size.height())));
    return image_.size();
}

// Returns a new plan and leaves this one unchanged for whoever still holds it. The set replaces
// the earlier one and is not added to it; a picture has no layers, so there it is ignored.
std::shared_ptr<const FloorPlan> FloorPlan::with_hidden_layers(const QSet<QString>& hidden) const {
    if (!drawing_)
        return std::shared_ptr<const FloorPlan>(new FloorPlan(image_, source_path_));
    return std::shared_ptr<const FloorPlan>(new FloorPlan(drawing_, hidden, source_path_));
}

// Paints in plan coordinates with the top left corner at (0, 0); scaling and moving are up to the
// painter's transform.
void FloorPlan::paint(QPainter& painter) const {
    if (drawing_) {
        // White under the lines, as a picture's paper would be.
        painter.fillRect(QRectF(QPointF(0, 0), drawing_->size), Qt::white);
        drawing_->paint(painter, hidden_layers_);
        return;
    }
    painter.drawImage(0, 0, image_);
}

} // namespace divuzez
