/*
 * Scrolls a canvas showing a design's zones and floor plan, and turns zone operations into edits
 * of the project's design document. The design's own signals come back here and are passed on as
 * zones_refreshed and zones_structure_changed, so an undo or an edit made elsewhere updates
 * listeners the same way, while zones_modified stands for user edits. Key and mouse events landing
 * on the view are sent down to the canvas, with forwarding_ keeping them from circling. loading_
 * and data_operation_ mark the view's own work, so that canvas changes made meanwhile count as a
 * refresh.
 */
#include "ui/zones/zones_view.h"

#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/document/zone_fields.h"
#include "core/floorplan/background_manager.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/project_id.h"
#include "core/persistence/storage.h"
#include "core/support/atomic_file.h"
#include "core/support/formatting.h"
#include "core/zones/zone_placement.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/zones/drawing_manager.h"
#include "ui/zones/grid_manager.h"
#include "ui/zones/zones_canvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QUrl>
#include <cerrno>
#include <cmath>

namespace divuzez {

namespace {

// Clears a flag when the scope ends, also on failure.
class FlagGuard {
public:
    // The destructor writes false and not the earlier value, so two guards on one flag must not
    // nest: the inner one would clear it while the outer scope still runs. The forwarding code
    // therefore tests forwarding_ before creating a guard.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

// Text such as "12" is not converted and yields the fallback, as do a missing key and a value that
// is not finite. Zero and negative numbers pass through for the caller to check.
double number_or(const Json& data, const char* key, double fallback) {
    if (data.is_object() && data.contains(key) && data.at(key).is_number()) {
        const double value = data.at(key).get<double>();
        return std::isfinite(value) ? value : fallback;
    }
    return fallback;
}

Json entry_or(const Json& data, const char* key, Json fallback) {
    if (data.is_object() && data.contains(key) && !data.at(key).is_null()) {
        return data.at(key);
    }
    return fallback;
}

} // namespace

ZonesView::ZonesView(ProjectManager& project_manager, QWidget* parent)
    : QScrollArea(parent), project_manager_(project_manager), log_(get_logger("zones_view")) {
    canvas_ = new ZonesCanvas(project_manager_.design(), this);
    canvas_->set_scroll_area(this);
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumSize(800, 600);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAcceptDrops(true);

    connect(canvas_, &ZonesCanvas::selection_changed, this, &ZonesView::selection_changed);
    connect(canvas_, &ZonesCanvas::zones_modified, this, &ZonesView::on_canvas_zones_modified);
    // A calibration is a user edit even when it arrives while the view is busy.
    connect(canvas_, &ZonesCanvas::calibration_completed, this, &ZonesView::zones_modified);

    // Whatever changed the design (an edit here, the plotter page, an undo),
    // the view and its panel show it as it is now.
    DesignDocument& design = project_manager_.design();
    connect(&design, &DesignDocument::floor_plan_changed, this, &ZonesView::show_floor_plan);
    // A change of the zone list is announced as structural and as a refresh, a change of a single
    // zone further down only as a refresh. Neither emits zones_modified, so an undo does not pass
    // for a new user edit.
    connect(&design, &DesignDocument::zones_changed, this, [this] {
        emit zones_structure_changed();
        emit zones_refreshed();
    });
    connect(&design, &DesignDocument::zone_changed, this, &ZonesView::zones_refreshed);
    connect(&design, &DesignDocument::scale_changed, this, [this] {
        canvas_->update();
        emit zones_refreshed();
    });
}

// A shortcut override asks a widget whether it wants a key before shortcuts fire. The event is
// ignored first so that its accepted state afterwards is the canvas's answer. If the canvas
// accepts, true ends the handling here; otherwise the base class gets the event.
bool ZonesView::event(QEvent* event) {
    // Keys the canvas claims before the window's shortcuts (Ctrl+Z while a
    // zone is drawn) reach it through this view.
    if (event->type() == QEvent::ShortcutOverride && !forwarding_) {
        FlagGuard guard(forwarding_);
        event->ignore();
        QCoreApplication::sendEvent(canvas_, event);
        if (event->isAccepted()) {
            return true;
        }
    }
    return QScrollArea::event(event);
}

ZonesView::~ZonesView() = default;

// Decides whether a canvas change counts as a user edit. While show_design or clear_all runs it is
// only a refresh, so opening or resetting a design does not make it look edited.
void ZonesView::on_canvas_zones_modified() {
    if (loading_ || data_operation_) {
        emit zones_refreshed();
    } else {
        emit zones_modified();
    }
}

const QList<ZoneRecord>& ZonesView::zones() const {
    return canvas_->zones();
}

std::optional<int> ZonesView::selected_zone_index() const {
    return canvas_->selected_zone_index();
}

void ZonesView::set_selected_zone_index(std::optional<int> index) {
    canvas_->set_selected_zone_index(index);
}

BackgroundManager& ZonesView::background_manager() const {
    return canvas_->background_manager();
}

std::optional<QString> ZonesView::floor_plan_path() const {
    return project_manager_.design().floor_plan_path();
}

DrawingManager& ZonesView::drawing_manager() const {
    return canvas_->drawing_manager();
}

ScaleManager& ZonesView::scale_manager() const {
    return project_manager_.get_scale_manager();
}

bool ZonesView::clear_all() {
    try {
        FlagGuard guard(data_operation_);
        canvas_->set_selected_zone_index(std::nullopt);
        canvas_->cancel_drawing();
        scale_manager().cancel_calibration();
        canvas_->set_zoom_factor(1.0);
        canvas_->update_canvas_size();
        canvas_->update();
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error clearing zones: {}", error.what());
        return false;
    }
}

// Needs a background, because the two points are clicked on it; without one it warns and changes
// nothing. A zone being drawn is cancelled first, so the next clicks serve the calibration.
bool ZonesView::start_calibration() {
    if (!background_manager().has_background()) {
        AlertDialog::show_warning(this, QStringLiteral("No Floorplan"),
                                  QStringLiteral("Please load a floorplan image before "
                                                 "calibrating the scale."));
        return false;
    }
    canvas_->cancel_drawing();
    scale_manager().start_calibration();
    canvas_->setCursor(Qt::CrossCursor);
    canvas_->setFocus();
    canvas_->update();
    AlertDialog::show_info(this, QStringLiteral("Calibrate Scale"),
                           QStringLiteral("Click on two points of known distance on the "
                                          "image.\n\nYou will then be prompted to enter the "
                                          "real-world distance between those points."));
    return true;
}

bool ZonesView::start_zone_drawing() {
    canvas_->setFocus();
    drawing_manager().start_zone_drawing();
    canvas_->setCursor(Qt::CrossCursor);
    canvas_->setMouseTracking(true);
    canvas_->update();
    return true;
}

bool ZonesView::start_outline_pick() {
    const std::shared_ptr<const FloorPlan>& plan = background_manager().floor_plan();
    if (!plan || !plan->drawing()) {
        AlertDialog::show_warning(this, QStringLiteral("No Drawing"),
                                  QStringLiteral("Zones from outlines need a CAD drawing (DXF) "
                                                 "as the floorplan."));
        return false;
    }
    canvas_->start_outline_pick();
    return true;
}

// Turns dimensions in feet into a rectangle in canvas pixels and adds it to the design. Missing or
// non-numeric dimensions become 10 ft, while zero or negative ones are refused. The result is also
// -1 when the user declines the uncalibrated scale or an exception is caught.
int ZonesView::create_rectangle_zone(const Json& zone_data) {
    try {
        const double length = number_or(zone_data, "length", 10.0);
        const double width = number_or(zone_data, "width", 10.0);
        if (!(length > 0) || !(width > 0)) {
            LOG_WARNING(log_, "Refused a zone of {} x {} ft", length, width);
            return -1;
        }
        if (!scale_manager().is_calibrated() &&
            !ConfirmDialog::ask(this, QStringLiteral("Scale Not Calibrated"),
                                QStringLiteral("The scale has not been calibrated yet. Zone "
                                               "dimensions may not be accurate.\n\nContinue "
                                               "adding the zone anyway?"),
                                QStringLiteral("Add Zone"), QStringLiteral("Cancel"))) {
            return -1;
        }
        // With a factor of 12 pixels per foot, 20 by 10 ft becomes 240 by 120 pixels. The corner
        // points are stored in pixels, but length, width and area stay in feet, here 200 square
        // feet.
        const double factor = scale_manager().get_scale_factor();
        const double pixels_long = length * factor;
        const double pixels_wide = width * factor;
        const QList<ZoneRecord>& zones = canvas_->zones();
        const QPointF origin =
            find_empty_space(zones, pixels_long, pixels_wide,
                             background_manager().has_background()
                                 ? background_manager().get_background_size().width()
                                 : 0);
        // Counted before the add, because the old count is the new zone's index. With 7 zones
        // present the index is 7, the default name "Zone 8" and the colour index 7 % 6 = 1.
        const int before = int(zones.size());
        const qint64 id = unused_zone_id(zones, QDateTime::currentSecsSinceEpoch());
        // A missing or null environment type counts as enclosed, matching the value stored below.
        // Only enclosed zones get a ceiling height, 9.0 unless one is given.
        const bool enclosed =
            entry_or(zone_data, "environment_type", "enclosed") == Json("enclosed");

        ZoneRecord zone;
        zone.set("id", id);
        zone.set("name", entry_or(zone_data, "name",
                                  QStringLiteral("Zone %1").arg(before + 1).toStdString()));
        zone.set("room_name", entry_or(zone_data, "room_name", ""));
        zone.set("environment_type", entry_or(zone_data, "environment_type", "enclosed"));
        zone.set("target_spl", entry_or(zone_data, "target_spl", 85.0));
        const double x = origin.x();
        const double y = origin.y();
        zone.set_points(
            QPolygonF({QPointF(x, y), QPointF(x + pixels_long, y),
                       QPointF(x + pixels_long, y + pixels_wide), QPointF(x, y + pixels_wide)}));
        zone.set("color_index", before % 6);
        zone.set("length", length);
        zone.set("width", width);
        zone.set_area(format::round_decimals(length * width, 2));
        if (enclosed) {
            zone.set("ceiling_height", entry_or(zone_data, "ceiling_height", 9.0));
        }
        project_manager_.design().add_zone(
            zone, QStringLiteral("Add Zone '%1'").arg(zone.name_or(QStringLiteral("Zone"))));
        canvas_->set_selected_zone_index(before);
        canvas_->update_canvas_size();
        canvas_->update();
        ensure_zone_visible(before);
        emit zones_modified();
        emit zones_structure_changed();
        emit selection_changed();
        return before;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error creating rectangular zone: {}", error.what());
        return -1;
    }
}

// zones_modified is sent only when set_zone_fields reports true, yet the method returns true
// either way: the result says that the call went through, not that something changed.
bool ZonesView::update_zone(int index, const Json& data) {
    if (index < 0 || index >= zones().size()) {
        LOG_WARNING(log_, "Invalid zone index for update: {}", index);
        return false;
    }
    try {
        const ZoneRecord zone = zones()[index];
        QString field;
        // A single field with a label gets its own history text, "Change ... of 'Lobby'". Several
        // fields, or one without a label, become "Edit Zone 'Lobby'".
        if (data.is_object() && data.size() == 1)
            field = zone_field_label(data.begin().key());
        const QString name = zone.name_or(QStringLiteral("Zone"));
        const QString text = field.isEmpty() ? QStringLiteral("Edit Zone '%1'").arg(name)
                                             : QStringLiteral("Change %1 of '%2'").arg(field, name);
        if (project_manager_.design().set_zone_fields(zone.id_text(), data, text))
            emit zones_modified();
        canvas_->update();
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error updating zone {}: {}", index, error.what());
        return false;
    }
}

bool ZonesView::delete_selected_zone() {
    // The canvas announces the deletion itself (modified, selection).
    const bool deleted = canvas_->delete_selected_zone();
    if (deleted) {
        emit zones_structure_changed();
    }
    return deleted;
}

std::optional<ZoneRecord> ZonesView::get_selected_zone() const {
    const std::optional<int> index = selected_zone_index();
    if (!index || *index < 0 || *index >= zones().size()) {
        return std::nullopt;
    }
    return zones()[*index];
}

void ZonesView::ensure_zone_visible(int index) {
    if (index < 0 || index >= zones().size()) {
        return;
    }
    const QPolygonF points = zones()[index].points();
    if (points.isEmpty()) {
        return;
    }
    QPointF centre(0, 0);
    for (const QPointF& point : points) {
        centre += point;
    }
    centre /= double(points.size());
    const double zoom = canvas_->zoom_factor();
    // Zone points are unscaled, so the centre is multiplied by the zoom before half the viewport
    // is taken off: x 500 at zoom 2 in an 800 pixel viewport gives 500 * 2 - 400 = 600. Near the
    // left or top edge the result would be negative and is held at 0; the scroll bar limits the
    // upper end.
    horizontalScrollBar()->setValue(
        int(std::max(0.0, centre.x() * zoom - viewport()->width() / 2.0)));
    verticalScrollBar()->setValue(
        int(std::max(0.0, centre.y() * zoom - viewport()->height() / 2.0)));
}

// Works on detached copies, so the figures written here do not reach the design. After an
// exception the caller gets an empty set with the default scale and no floor plan, and only the
// log tells why.
ZonesData ZonesView::get_zones_data() const {
    try {
        const double factor = scale_manager().get_scale_factor();
        QList<ZoneRecord> copies;
        int position = 0;
        for (const ZoneRecord& zone : zones()) {
            ++position;
            ZoneRecord copy = zone.detached_copy();
            // A zone without points keeps its stored area. For the others the area is worked out
            // at the present scale, and counts as 0 when none can be computed.
            if (copy.point_count() > 0) {
                const std::optional<double> area = copy.area_at_scale(factor);
                copy.set_area(format::round_decimals(area.value_or(0.0), 2));
            }
            if (!copy.contains("name")) {
                copy.set("name", QStringLiteral("Zone %1").arg(position).toStdString());
            }
            copies.append(copy);
        }
        return ZonesData(factor, project_manager_.design().floor_plan_path(), copies);
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error writing zones data: {}", error.what());
        return ZonesData(ZonesData::DEFAULT_SCALE_FACTOR, std::nullopt, {});
    }
}

bool ZonesView::show_design() {
    FlagGuard guard(loading_);
    try {
        // The plan comes first, because has_background below must answer for the design being
        // opened and not for the one shown before.
        show_floor_plan();
        // An opened design is framed whole, also when its plan was already
        // shown before the view was reset for it.
        if (background_manager().has_background()) {
            fit_to_view();
        }
        canvas_->set_selected_zone_index(std::nullopt);
        canvas_->update_canvas_size();
        canvas_->update();
        emit zones_refreshed();
        emit zones_structure_changed();
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error showing the design: {}", error.what());
        return false;
    }
}

// Compares the shared pointers, not the contents: the same plan object leaves the zoom as the user
// set it, while a newly loaded one counts as new even if it looks the same. A null plan is passed
// on too, so the old one does not stay on show, and there is then nothing to fit.
void ZonesView::show_floor_plan() {
    const std::shared_ptr<const FloorPlan>& plan = project_manager_.design().floor_plan();
    if (plan == background_manager().floor_plan())
        return;
    background_manager().set_floor_plan(plan);
    if (plan)
        fit_to_view();
    canvas_->update_canvas_size();
    canvas_->update();
}

bool ZonesView::toggle_grid() {
    return canvas_->toggle_grid();
}
bool ZonesView::toggle_snap() {
    return canvas_->toggle_snap();
}
bool ZonesView::set_grid_size(int size) {
    return canvas_->set_grid_size(size);
}
bool ZonesView::set_line_color(const QColor& color) {
    return canvas_->set_line_color(color);
}
bool ZonesView::is_grid_visible() const {
    return canvas_->grid_manager().is_visible();
}
bool ZonesView::is_snap_enabled() const {
    return canvas_->grid_manager().is_snap_enabled();
}
int ZonesView::get_grid_size() const {
    return canvas_->grid_manager().get_grid_size();
}
void ZonesView::zoom_in() {
    canvas_->zoom_in();
}
void ZonesView::zoom_out() {
    canvas_->zoom_out();
}
void ZonesView::reset_zoom() {
    canvas_->reset_zoom();
}
void ZonesView::fit_to_view() {
    canvas_->fit_to_view();
}

// Renders the canvas at its present widget size. An image that cannot be allocated is reported as
// an encoding failure with ENOMEM before any painting is tried.
FileWriteResult ZonesView::export_to_image(const QString& path, const char* format) {
    QImage image(canvas_->size(), QImage::Format_ARGB32);
    if (image.isNull()) {
        LOG_ERROR(log_, "Export image of {}x{} could not be allocated", canvas_->width(),
                  canvas_->height());
        return FileWriteResult::failure(path, FileWriteResult::Step::Encode, ENOMEM);
    }
    image.fill(Qt::white);
    {
        // The painter has to be finished before the image is written, hence the inner scope.
        QPainter painter(&image);
        canvas_->render(&painter);
    }
    const bool jpeg = qstrcmp(format, "JPEG") == 0 || qstrcmp(format, "JPG") == 0;
    const FileWriteResult written = atomic_file::write_image(path, image, format, jpeg ? 95 : -1);
    if (!written)
        LOG_ERROR(log_, "Error exporting image: {}", written.detail());
    return written;
}

FileWriteResult ZonesView::export_to_pdf(const QString& path) {
    // The PDF is made in memory and written by the one file writer, so a full
    // disk cannot leave a truncated document behind.
    QByteArray bytes;
    {
        // At the end of this block painter, writer and buffer are gone, in that order, so bytes
        // holds the finished document when it is written below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        const QSize size = canvas_->size();
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      size.width() > size.height() ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait,
                                      QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            LOG_ERROR(log_, "Could not start painting the PDF {}", path);
            return FileWriteResult::failure(path, FileWriteResult::Step::Encode, 0);
        }
        const QRect printable = pdf.pageLayout().paintRectPixels(pdf.resolution());
        // The tighter ratio decides, and 5 percent is left spare. Portrait A4 has about 9449 by
        // 13559 printable pixels here, so a 1000 by 1400 canvas gives ratios of 9.45 and 9.69 and
        // a scale of 0.95 * 9.45, about 8.98. The lower limit of 1 prevents a division by zero.
        const double scale =
            0.95 * std::min(double(printable.width()) / std::max(1, size.width()),
                            double(printable.height()) / std::max(1, size.height()));
        painter.scale(scale, scale);
        canvas_->render(&painter);
        if (!painter.end())
            return FileWriteResult::failure(path, FileWriteResult::Step::Encode, 0);
    }
    const FileWriteResult written = atomic_file::write(path, bytes);
    if (!written)
        LOG_ERROR(log_, "Error exporting PDF: {}", written.detail());
    return written;
}

void ZonesView::forward_to_canvas(QEvent* event) {
    // An event the canvas leaves unhandled travels back up to this view; it
    // must not be sent down again.
    if (forwarding_) {
        event->ignore();
        return;
    }
    FlagGuard guard(forwarding_);
    QCoreApplication::sendEvent(canvas_, event);
}

// The first test catches a key that the canvas left unhandled and Qt passed back up. It stays
// ignored, so the outer call sees it as unused and does the scrolling once.
void ZonesView::keyPressEvent(QKeyEvent* event) {
    if (forwarding_) {
        event->ignore();
        return;
    }
    forward_to_canvas(event);
    // Keys the canvas does not use (arrows, Page Up/Down) scroll the view.
    if (!event->isAccepted()) {
        // The base handler marks the keys it has no use for by ignoring them, so the event must
        // start out accepted for a scroll key to end here.
        event->accept();
        QScrollArea::keyPressEvent(event);
    }
}

void ZonesView::keyReleaseEvent(QKeyEvent* event) {
    forward_to_canvas(event);
}

namespace {

// The same mouse event at the canvas's coordinates.
QMouseEvent mapped_event(const QMouseEvent& event, const QWidget& canvas, const QWidget& from) {
    // mapFrom needs the view to be an ancestor of the canvas, and takes scrolling into account:
    // with the canvas scrolled 300 pixels sideways, a click at x 50 in the view lands at x 350.
    const QPointF local = canvas.mapFrom(&from, event.position());
    return QMouseEvent(event.type(), local, event.scenePosition(), event.globalPosition(),
                       event.button(), event.buttons(), event.modifiers(), event.pointingDevice());
}

} // namespace

// The canvas answers on a mapped copy, so its answer does not reach the original event. The
// original is accepted in either case and goes no further up than this view.
void ZonesView::forward_mouse(QMouseEvent* event) {
    QMouseEvent mapped = mapped_event(*event, *canvas_, *this);
    forward_to_canvas(&mapped);
    event->accept();
}

void ZonesView::mousePressEvent(QMouseEvent* event) {
    forward_mouse(event);
}

void ZonesView::mouseReleaseEvent(QMouseEvent* event) {
    forward_mouse(event);
}

void ZonesView::mouseMoveEvent(QMouseEvent* event) {
    forward_mouse(event);
}

// Only the name is examined, not whether the file exists or can be read. The suffix is lowered
// before the lookup, so Plan.DXF passes as "dxf". Several files at once are refused.
QString ZonesView::dropped_floorplan(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return {};
    }
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) {
        return {};
    }
    static const QStringList SUFFIXES = {"png", "jpg",  "jpeg", "bmp", "gif",
                                         "tif", "tiff", "pdf",  "dxf", "dwg"};
    const QString path = url.toLocalFile();
    return SUFFIXES.contains(QFileInfo(path).suffix().toLower()) ? path : QString();
}

// Qt offers the drop only to a widget that accepted the drag, so doing nothing here is what
// refuses an unsuitable file.
void ZonesView::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropped_floorplan(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ZonesView::dropEvent(QDropEvent* event) {
    const QString path = dropped_floorplan(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    emit file_dropped(path);
}

} // namespace divuzez
