/*
 * Gathers the entities dxflib reports into blocks of shapes, labels and block references, with
 * curves turned into points. Simple entities are stored within their own callback, while
 * polylines, splines, hatches and multi-line texts build up in pending members until
 * finish_pending() stores them. That happens when another entity starts, at an end callback or in
 * finish(), which must therefore be the last call. Shapes and labels pass through add_shape() and
 * add_label(), which drop broken numbers and charge a shared point budget. The current block
 * decides where they land, and a null one discards them.
 */
#include "core/floorplan/dxf_entity_collector.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace divuzez {

namespace {

// Points kept over the whole drawing before flattening stops: far beyond any
// floor plan, and a few hundred megabytes at most.
constexpr long long POINT_BUDGET = 8'000'000;
// Coordinates beyond this (in drawing units) are taken as broken numbers.
constexpr double MAX_COORDINATE = 1e9;
// The work for one spline point grows with the square of the degree, and n must exceed the degree
// for a curve to be evaluated.
constexpr unsigned MAX_SPLINE_DEGREE = 10;
// One segment spans 3.75 degrees, so a quarter circle takes 24 segments.
constexpr int SEGMENTS_PER_TURN = 96;

// Infinities and NaN fail here, as well as values that are merely too large.
bool sane(double value) {
    return std::isfinite(value) && std::abs(value) <= MAX_COORDINATE;
}

bool sane(QPointF point) {
    return sane(point.x()) && sane(point.y());
}

// The MTEXT's words without its formatting codes ("\P" breaks a line,
// "\fArial|b0;" picks a font, braces group).
QString plain_mtext(const std::string& raw) {
    QString text = QString::fromStdString(raw);
    // This must come before the codes are removed: in "A\PB;C" the pattern would take "\PB;" for a
    // code and swallow the B.
    text.replace(QStringLiteral("\\P"), QStringLiteral(" "));
    static const QRegularExpression CODES(QStringLiteral("\\\\[A-Za-z][^;\\\\]*;"));
    text.remove(CODES);
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    return text.simplified();
}

// Cox-de Boor: the point of a (rational) B-spline at parameter `t`.
QPointF spline_point(const std::vector<QPointF>& control, const std::vector<double>& weights,
                     const std::vector<double>& knots, unsigned degree, double t) {
    // Needs more control points than the degree, n + degree + 1 ascending knots and, unless
    // `weights` is empty, one weight per control point. finish_spline() checks or arranges this
    // before calling.
    const std::size_t n = control.size();
    // Finds the knot span that holds `t`. It stays between degree and n - 1, so the degree + 1
    // control points read below exist.
    std::size_t span = degree;
    while (span + 1 < n && t >= knots[span + 1])
        ++span;
    std::vector<double> x(degree + 1), y(degree + 1), w(degree + 1);
    for (unsigned j = 0; j <= degree; ++j) {
        const std::size_t i = span - degree + j;
        const double weight = weights.empty() ? 1.0 : weights[i];
        // Coordinates are carried multiplied by their weight and divided by the blended weight at
        // the end, which is what makes the curve rational.
        x[j] = control[i].x() * weight;
        y[j] = control[i].y() * weight;
        w[j] = weight;
    }
    for (unsigned r = 1; r <= degree; ++r) {
        // Runs downwards because the arrays are updated in place: entry j - 1 must still hold the
        // previous round's value when entry j is computed.
        for (unsigned j = degree; j >= r; --j) {
            const std::size_t i = span - degree + j;
            const double denominator = knots[i + degree - r + 1] - knots[i];
            // Repeated knots give a zero denominator; alpha 0 then simply takes the neighbouring
            // point over instead of dividing by zero.
            const double alpha = denominator > 0 ? (t - knots[i]) / denominator : 0.0;
            x[j] = (1 - alpha) * x[j - 1] + alpha * x[j];
            y[j] = (1 - alpha) * y[j - 1] + alpha * y[j];
            w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
        }
    }
    return w[degree] != 0 ? QPointF(x[degree] / w[degree], y[degree] / w[degree]) : control[0];
}

} // namespace

// Entities outside any block belong to model space, so it is the target from the start. The
// pointer stays valid as further blocks are added because a std::map doesn't move its elements.
DxfEntityCollector::DxfEntityCollector() : point_budget_(POINT_BUDGET) {
    block_ = &blocks[MODEL];
}

void DxfEntityCollector::setVariableInt(const std::string& key, int value, int) {
    if (key == "$INSUNITS")
        insunits = value;
}

// DXF marks a layer that is off by a negative colour number, so the sign goes into `hidden` and
// the colour keeps the absolute value. Bit 1 of the flags means frozen. A name that comes up again
// replaces the earlier entry but keeps its place in the order.
void DxfEntityCollector::addLayer(const DL_LayerData& data) {
    const DL_Attributes attributes = getAttributes();
    LayerEntry entry;
    entry.color = {std::abs(attributes.getColor()), attributes.getColor24()};
    entry.hidden = data.off || attributes.getColor() < 0 || (data.flags & 1) != 0;
    for (auto& [name, known] : layers) {
        if (name == data.name) {
            known = entry;
            return;
        }
    }
    layers.emplace_back(data.name, entry);
}

// The pending entity is stored first, since it still belongs to the block that was current until
// now.
void DxfEntityCollector::addBlock(const DL_BlockData& data) {
    finish_pending();
    // Paper-space layouts are not part of the floor plan.
    const bool paper =
        data.name.rfind("*Paper_Space", 0) == 0 || data.name.rfind("*PAPER_SPACE", 0) == 0;
    // With no current block, the entities that follow are dropped until endBlock() returns to
    // model space.
    if (paper || data.name.empty()) {
        block_ = nullptr;
        return;
    }
    block_ =
        &blocks[data.name == "*Model_Space" || data.name == "*MODEL_SPACE" ? MODEL : data.name];
    // A block defined twice starts afresh, so the later definition wins. Model space is exempt: it
    // may already hold entities, and clearing it would lose them.
    if (block_ != &blocks[MODEL]) {
        *block_ = Block{};
        block_->base = QPointF(data.bpx, data.bpy);
    }
}

void DxfEntityCollector::endBlock() {
    finish_pending();
    block_ = &blocks[MODEL];
}

DxfEntityCollector::Block* DxfEntityCollector::target() {
    return block_;
}

// The const_cast is needed because dxflib's getAttributes() is not a const method.
DxfEntityCollector::Color DxfEntityCollector::current_color() const {
    const DL_Attributes attributes = const_cast<DxfEntityCollector*>(this)->getAttributes();
    return {attributes.getColor(), attributes.getColor24()};
}

DxfEntityCollector::Shape DxfEntityCollector::new_shape() const {
    Shape shape;
    shape.layer = const_cast<DxfEntityCollector*>(this)->getAttributes().getLayer();
    shape.color = current_color();
    return shape;
}

// Only asks whether any budget is left; the callers subtract the cost afterwards. The last shape
// accepted may thus take the balance below zero, and the next request is refused and sets
// over_budget.
bool DxfEntityCollector::take_points() {
    if (point_budget_ <= 0) {
        over_budget = true;
        return false;
    }
    return true;
}

// Takes the finished points of a shape. Fewer than two points, or no current block, drop it
// silently, while a coordinate out of range drops the whole shape and counts it as broken.
void DxfEntityCollector::add_shape(Shape shape) {
    Block* block = target();
    if (block == nullptr || shape.points.size() < 2)
        return;
    if (!std::all_of(shape.points.begin(), shape.points.end(),
                     [](QPointF point) { return sane(point); })) {
        ++broken;
        return;
    }
    if (!take_points())
        return;
    point_budget_ -= static_cast<long long>(shape.points.size());
    block->shapes.push_back(std::move(shape));
}

void DxfEntityCollector::add_label(QPointF position, double height, double angle, double anchor,
                                   const std::string& text) {
    Block* block = target();
    if (block == nullptr || text.empty())
        return;
    if (!sane(position) || !sane(height) || !std::isfinite(angle)) {
        ++broken;
        return;
    }
    if (!take_points())
        return;
    // Text is charged against the same budget as points: a string of 24 bytes costs 1 + 3 = 4.
    point_budget_ -= 1 + static_cast<long long>(text.size() / 8);
    Label label;
    label.layer = getAttributes().getLayer();
    label.color = current_color();
    label.position = position;
    label.height = std::abs(height);
    label.angle = angle;
    label.anchor = anchor;
    label.text = QString::fromStdString(text).simplified();
    block->labels.push_back(std::move(label));
}

// Appends points from `from` through `sweep` (radians, negative for clockwise), both ends
// included. Unusable input appends nothing, so a shape made only of this arc is later dropped by
// add_shape() for having too few points.
void DxfEntityCollector::add_arc_points(std::vector<QPointF>& points, QPointF center, double radius,
                                        double from, double sweep) const {
    if (!sane(radius) || !std::isfinite(from) || !std::isfinite(sweep))
        return;
    // In proportion to the turn: a quarter gives 24 steps and so 25 points. At least two steps are
    // made, so that even a tiny arc has a point between its ends.
    const int steps =
        std::clamp(int(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * SEGMENTS_PER_TURN)), 2,
                   SEGMENTS_PER_TURN);
    for (int step = 0; step <= steps; ++step) {
        const double angle = from + sweep * step / steps;
        points.emplace_back(center.x() + radius * std::cos(angle),
                            center.y() + radius * std::sin(angle));
    }
}

// Extends `points` from its last point to `to`, so `points` must not be empty. A straight edge, or
// one of no length, adds just the end point; this also keeps the radius formula below from
// dividing by a sine of zero.
void DxfEntityCollector::add_bulge(std::vector<QPointF>& points, QPointF to, double bulge) const {
    const QPointF from = points.back();
    if (std::abs(bulge) < 1e-9 || !std::isfinite(bulge) || from == to) {
        points.push_back(to);
        return;
    }
    // A bulge is tan(sweep / 4); the arc runs counter-clockwise when positive.
    const double sweep = 4.0 * std::atan(bulge);
    const QPointF chord = to - from;
    const double length = std::hypot(chord.x(), chord.y());
    // A chord is 2 * radius * sin(sweep / 2) long. From (0, 0) to (2, 0) with bulge 1 the sweep is
    // half a turn, so the radius is 1 and the centre (1, 0).
    const double radius = length / (2.0 * std::sin(std::abs(sweep) / 2.0));
    // The centre lies off the chord by a quarter turn less half the sweep, to the left for a
    // counter-clockwise arc and to the right for a clockwise one. Past half a turn the difference
    // goes negative and the centre changes sides by itself.
    const double to_center = std::atan2(chord.y(), chord.x()) +
                             (sweep > 0 ? 1 : -1) * (std::numbers::pi / 2 - std::abs(sweep) / 2);
    const QPointF center = from + QPointF(std::cos(to_center), std::sin(to_center)) * radius;
    const double start = std::atan2(from.y() - center.y(), from.x() - center.x());
    std::vector<QPointF> arc;
    add_arc_points(arc, center, radius, start, sweep);
    // The arc's own ends are left out: the first is already in `points`, and `to` is added exactly
    // as given, so rounding can't open a gap between edges.
    if (arc.size() > 1)
        points.insert(points.end(), arc.begin() + 1, arc.end() - 1);
    points.push_back(to);
}

// The order matters: the previous entity must be stored before pending_shape_ is overwritten.
// Layer and colour are taken now because later callbacks, such as those for vertices, may come
// with attributes of their own.
void DxfEntityCollector::start(Pending kind) {
    finish_pending();
    pending_ = kind;
    pending_shape_ = new_shape();
}

void DxfEntityCollector::finish_pending() {
    const Pending kind = pending_;
    // Reset before the work, so a second call in a row finds nothing to do. The end callbacks and
    // the start of the next entity can therefore all call this.
    pending_ = Pending::None;
    switch (kind) {
    case Pending::Polyline: {
        Shape shape = std::move(polyline_);
        shape.layer = pending_shape_.layer;
        shape.color = pending_shape_.color;
        // The raw vertices are moved aside and the outline is rebuilt from them, with bulged edges
        // expanded into arc points.
        std::vector<QPointF> vertices = std::move(shape.points);
        if (!vertices.empty()) {
            shape.points = {vertices.front()};
            const std::size_t count = vertices.size();
            // A closed polyline has one more edge, from the last vertex back to the first, which
            // the modulo below provides. The bulge at index i belongs to the edge that leaves
            // vertex i.
            const std::size_t edges = shape.closed ? count : count - 1;
            for (std::size_t i = 0; i < edges && shape.points.size() < 1'000'000; ++i)
                add_bulge(shape.points, vertices[(i + 1) % count], polyline_bulges_[i]);
            // The closing edge ended on the first vertex again, and closed shapes don't repeat
            // their first point.
            if (shape.closed && shape.points.size() > 1)
                shape.points.pop_back();
        }
        polyline_ = Shape{};
        polyline_bulges_.clear();
        add_shape(std::move(shape));
        break;
    }
    case Pending::Spline:
        finish_spline();
        break;
    case Pending::Hatch:
        // Stores the last boundary loop, as no further addHatchLoop() follows to do it. Fewer than
        // three points enclose nothing and are dropped.
        if (hatch_loop_.size() >= 3) {
            Shape shape = pending_shape_;
            shape.points = std::move(hatch_loop_);
            shape.closed = true;
            add_shape(std::move(shape));
        }
        hatch_loop_.clear();
        break;
    case Pending::MText:
        // Chunks alone make no label; the position and height come only with the entity itself.
        if (mtext_data_) {
            const DL_MTextData& data = *mtext_data_;
            // Attachment 1-3 hangs the text below its point, 4-6 centres it.
            const int row = (std::clamp(data.attachmentPoint, 1, 9) - 1) / 3;
            // The baseline start is wanted, so text hung from its top moves down by its full
            // height. Attachment 5 is in row 1 and moves by half, and 8 is in row 2 and stays.
            const double drop = row == 0 ? data.height : row == 1 ? data.height / 2 : 0.0;
            // A direction vector, when there is one, takes precedence over the angle.
            const double angle = std::abs(data.dirx) + std::abs(data.diry) > 0
                                     ? std::atan2(data.diry, data.dirx) * 180 / std::numbers::pi
                                     : data.angle * 180 / std::numbers::pi;
            const double rad = angle * std::numbers::pi / 180;
            // "Down" is square to the text's direction, with y pointing up: at angle 0 it is (0,
            // -drop).
            const QPointF down(std::sin(rad) * drop, -std::cos(rad) * drop);
            // The chunks hold the beginning of the text and the entity its last piece, so they are
            // joined before the codes are stripped; a code may be split between them.
            const std::string text = plain_mtext(mtext_ + data.text).toStdString();
            // The column of the attachment point: 1, 4 and 7 give 0, then 2, 5 and 8 give 0.5, and
            // 3, 6 and 9 give 1.
            const double anchor = ((std::clamp(data.attachmentPoint, 1, 9) - 1) % 3) / 2.0;
            add_label(QPointF(data.ipx, data.ipy) + down, data.height, angle, anchor, text);
        }
        mtext_.clear();
        mtext_data_.reset();
        break;
    case Pending::None:
        break;
    }
}

void DxfEntityCollector::addLine(const DL_LineData& data) {
    finish_pending();
    Shape shape = new_shape();
    shape.points = {QPointF(data.x1, data.y1), QPointF(data.x2, data.y2)};
    shape.is_line = true;
    add_shape(std::move(shape));
}

void DxfEntityCollector::addArc(const DL_ArcData& data) {
    finish_pending();
    Shape shape = new_shape();
    // Arcs run counter-clockwise from the first angle to the second. From 350 to 10 degrees the
    // difference is -340, which becomes a sweep of 20; equal angles give a full turn.
    double sweep = std::fmod(data.angle2 - data.angle1, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    add_arc_points(shape.points, QPointF(data.cx, data.cy), data.radius,
                   data.angle1 * std::numbers::pi / 180, sweep * std::numbers::pi / 180);
    add_shape(std::move(shape));
}

void DxfEntityCollector::addCircle(const DL_CircleData& data) {
    finish_pending();
    Shape shape = new_shape();
    add_arc_points(shape.points, QPointF(data.cx, data.cy), data.radius, 0, 2 * std::numbers::pi);
    // After a full turn the last point falls on the first, and closed shapes leave it out.
    if (!shape.points.empty())
        shape.points.pop_back();
    shape.closed = true;
    add_shape(std::move(shape));
}

void DxfEntityCollector::addEllipse(const DL_EllipseData& data) {
    finish_pending();
    Shape shape = new_shape();
    const QPointF major(data.mx, data.my);
    // The major axis turned by a quarter and shortened by the ratio. The angles below are
    // parameters along these two axes, in radians, not directions from the centre.
    const QPointF minor = QPointF(-data.my, data.mx) * data.ratio;
    double sweep = data.angle2 - data.angle1;
    // Has to come before the loop: a sweep of minus infinity would never become positive by adding
    // turns.
    if (!std::isfinite(sweep) || !sane(data.ratio))
        return void(++broken);
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    sweep = std::min(sweep, 2 * std::numbers::pi);
    const bool full = sweep >= 2 * std::numbers::pi - 1e-9;
    const int steps =
        std::max(4, int(std::ceil(sweep / (2 * std::numbers::pi) * SEGMENTS_PER_TURN)));
    // A full ellipse stops one step early so as not to repeat its first point, giving 96 points; a
    // quarter makes 24 steps and keeps both ends, giving 25.
    for (int step = 0; step <= steps - (full ? 1 : 0); ++step) {
        const double t = data.angle1 + sweep * step / steps;
        shape.points.push_back(QPointF(data.cx, data.cy) + major * std::cos(t) +
                               minor * std::sin(t));
    }
    shape.closed = full;
    add_shape(std::move(shape));
}

void DxfEntityCollector::addPolyline(const DL_PolylineData& data) {
    start(Pending::Polyline);
    polyline_ = Shape{};
    polyline_.closed = (data.flags & 1) != 0;
}

// Points and bulges are added together and stay equally long, which finish_pending() relies on
// when it looks up the bulge of an edge.
void DxfEntityCollector::addVertex(const DL_VertexData& data) {
    if (pending_ != Pending::Polyline || polyline_.points.size() >= 1'000'000)
        return;
    polyline_.points.emplace_back(data.x, data.y);
    polyline_bulges_.push_back(data.bulge);
}

void DxfEntityCollector::addSpline(const DL_SplineData& data) {
    start(Pending::Spline);
    spline_degree_ = data.degree;
    spline_closed_ = (data.flags & 1) != 0;
    spline_control_.clear();
    spline_weights_.clear();
    spline_knots_.clear();
    spline_fit_.clear();
}

void DxfEntityCollector::addControlPoint(const DL_ControlPointData& data) {
    if (pending_ == Pending::Spline && spline_control_.size() < 100'000) {
        spline_control_.emplace_back(data.x, data.y);
        // A weight is stored for each control point, so both lists share their indices. One that
        // is not positive and finite counts as 1, which leaves the point unweighted.
        spline_weights_.push_back(data.w > 0 && std::isfinite(data.w) ? data.w : 1.0);
    }
}

void DxfEntityCollector::addFitPoint(const DL_FitPointData& data) {
    if (pending_ == Pending::Spline && spline_fit_.size() < 100'000)
        spline_fit_.emplace_back(data.x, data.y);
}

void DxfEntityCollector::addKnot(const DL_KnotData& data) {
    if (pending_ == Pending::Spline && spline_knots_.size() < 100'010)
        spline_knots_.push_back(data.k);
}

void DxfEntityCollector::finish_spline() {
    Shape shape = pending_shape_;
    shape.closed = false;
    const std::size_t n = spline_control_.size();
    const unsigned degree = spline_degree_;
    if (n < 2 || degree < 1 || degree > MAX_SPLINE_DEGREE || n <= degree) {
        // No curve to evaluate: the fit points (or the control polygon) show it.
        shape.points = spline_fit_.size() >= 2 ? spline_fit_ : spline_control_;
        add_shape(std::move(shape));
        return;
    }
    if (!std::all_of(spline_control_.begin(), spline_control_.end(),
                     [](QPointF point) { return sane(point); }))
        return void(++broken);
    std::vector<double> knots = spline_knots_;
    // Usable knots have the exact count the degree calls for, are finite and ascending, and leave
    // a parameter range of more than zero between knots[degree] and knots[n].
    const bool usable =
        knots.size() == n + degree + 1 &&
        std::all_of(knots.begin(), knots.end(), [](double knot) { return std::isfinite(knot); }) &&
        std::is_sorted(knots.begin(), knots.end()) && knots[n] > knots[degree];
    if (!usable) {
        // A clamped uniform knot vector: the curve the control points describe.
        knots.assign(n + degree + 1, 0.0);
        // Repeats the end knots so that the curve starts and ends on its outer control points: 5
        // points of degree 3 give 0, 0, 0, 0, 1, 2, 2, 2, 2.
        for (std::size_t i = 0; i < knots.size(); ++i)
            knots[i] = double(std::clamp<std::size_t>(i, degree, n) - degree);
    }
    const double first = knots[degree];
    const double last = knots[n];
    // Twelve steps per control point, so 4 points give 48 steps and 49 samples; the cap keeps huge
    // splines from using up the budget.
    const std::size_t samples = std::min<std::size_t>(n * 12, 20'000);
    for (std::size_t step = 0; step <= samples; ++step) {
        const double t = first + (last - first) * double(step) / double(samples);
        // The parameter is held just below `last`, because a knot span includes its start but not
        // its end.
        shape.points.push_back(spline_point(spline_control_, spline_weights_, knots, degree,
                                            std::min(t, std::nextafter(last, first))));
    }
    shape.points.back() =
        spline_point(spline_control_, spline_weights_, knots, degree, std::nextafter(last, first));
    add_shape(std::move(shape));
}

// Only records where the block goes. Its contents aren't looked up, so a reference may come before
// the definition of its block.
void DxfEntityCollector::addInsert(const DL_InsertData& data) {
    finish_pending();
    Block* block = target();
    if (block == nullptr)
        return;
    if (!sane(data.ipx) || !sane(data.ipy) || !sane(data.sx) || !sane(data.sy) ||
        !std::isfinite(data.angle) || !sane(data.colSp) || !sane(data.rowSp))
        return void(++broken);
    Reference reference;
    reference.layer = getAttributes().getLayer();
    reference.color = current_color();
    reference.block = data.name;
    // dxflib reports a missing scale as zero; the file's default is one.
    const double sx = data.sx == 0 ? 1.0 : data.sx;
    // A missing y scale follows the x scale, so the block keeps its proportions: 2 and 0 become 2
    // and 2.
    const double sy = data.sy == 0 ? sx : data.sy;
    // QTransform applies the last call first: a block point is scaled, then rotated, then moved.
    // With scale 2, 90 degrees and insertion at (10, 0), the point (1, 0) ends at (10, 2). The
    // block's base point is not part of this transform.
    reference.placement.translate(data.ipx, data.ipy);
    reference.placement.rotate(data.angle);
    reference.placement.scale(sx, sy);
    // At least one copy is made even when the count is zero, and the upper limit bounds the grid
    // that a reference can ask for.
    reference.columns = std::clamp(data.cols, 1, 1000);
    reference.rows = std::clamp(data.rows, 1, 1000);
    reference.column_spacing = data.colSp;
    reference.row_spacing = data.rowSp;
    block->references.push_back(std::move(reference));
}

void DxfEntityCollector::addSolid(const DL_SolidData& data) {
    finish_pending();
    // Corners 1, 2, 4, 3 go round the outline (the third and fourth are
    // written crossed); a triangle repeats its third corner.
    Shape shape = new_shape();
    shape.points = {QPointF(data.x[0], data.y[0]), QPointF(data.x[1], data.y[1]),
                    QPointF(data.x[3], data.y[3]), QPointF(data.x[2], data.y[2])};
    if (shape.points[2] == shape.points[3])
        shape.points.pop_back();
    shape.closed = true;
    add_shape(std::move(shape));
}

void DxfEntityCollector::addText(const DL_TextData& data) {
    finish_pending();
    // Centred and right-aligned text is placed by its alignment point;
    // "aligned" and "fitted" text (3 and 5) run from the insertion point.
    const int h = data.hJustification;
    // Text that is left-aligned but has a vertical justification is placed by its alignment point
    // too.
    const bool by_alignment = (h == 1 || h == 2 || h == 4) || (h == 0 && data.vJustification != 0);
    const QPointF position =
        by_alignment ? QPointF(data.apx, data.apy) : QPointF(data.ipx, data.ipy);
    const double anchor = (h == 1 || h == 4) ? 0.5 : h == 2 ? 1.0 : 0.0;
    add_label(position, data.height, data.angle, anchor, data.text);
}

void DxfEntityCollector::addMText(const DL_MTextData& data) {
    // Chunks of a long text come before the entity itself is reported.
    const std::string chunks = pending_ == Pending::MText ? mtext_ : std::string();
    // Starting an entity finishes the pending one, which clears mtext_; the chunks were copied
    // above for that reason and are put back afterwards. While only chunks have arrived,
    // mtext_data_ is empty, so no label is made too early.
    start(Pending::MText);
    mtext_ = chunks;
    mtext_data_ = data;
}

void DxfEntityCollector::addMTextChunk(const std::string& text) {
    // The first chunk opens the pending text, ahead of the entity it belongs to; later chunks are
    // appended to it.
    if (pending_ != Pending::MText) {
        start(Pending::MText);
        mtext_.clear();
    }
    if (mtext_.size() < 100'000)
        mtext_ += text;
}

void DxfEntityCollector::addHatch(const DL_HatchData&) {
    start(Pending::Hatch);
    hatch_loop_.clear();
}

void DxfEntityCollector::addHatchLoop(const DL_HatchLoopData&) {
    if (pending_ != Pending::Hatch)
        return;
    // Each boundary loop is an outline of its own.
    if (hatch_loop_.size() >= 3) {
        // Copied rather than moved, as the hatch's further loops need the same layer and colour.
        Shape shape = pending_shape_;
        shape.points = std::move(hatch_loop_);
        shape.closed = true;
        add_shape(std::move(shape));
    }
    // Needed in both cases: it discards a loop that was too short and brings the moved-from vector
    // back to a known empty state.
    hatch_loop_.clear();
}

void DxfEntityCollector::addHatchEdge(const DL_HatchEdgeData& data) {
    if (pending_ != Pending::Hatch || hatch_loop_.size() >= 1'000'000)
        return;
    // Consecutive edges share an end point, and this keeps it from being stored twice.
    auto append = [this](QPointF point) {
        if (hatch_loop_.empty() || hatch_loop_.back() != point)
            hatch_loop_.push_back(point);
    };
    // A boundary given as a polyline brings its vertices in one go, and the edge type is then not
    // looked at.
    if (!data.vertices.empty()) {
        for (const std::vector<double>& vertex : data.vertices) {
            if (vertex.size() >= 2)
                append(QPointF(vertex[0], vertex[1]));
        }
        return;
    }
    switch (data.type) {
    case 1:
        append(QPointF(data.x1, data.y1));
        append(QPointF(data.x2, data.y2));
        break;
    case 2: {
        std::vector<QPointF> arc;
        const double sweep = data.ccw ? data.angle2 - data.angle1 : data.angle1 - data.angle2;
        // Brings the turn into the range above 0 up to a full circle, measured in the edge's own
        // direction. From 0 to a quarter turn, a clockwise edge covers three quarters and is
        // passed on as a negative sweep.
        double turn = std::fmod(sweep, 2 * std::numbers::pi);
        if (turn <= 0)
            turn += 2 * std::numbers::pi;
        add_arc_points(arc, QPointF(data.cx, data.cy), data.radius, data.angle1,
                       data.ccw ? turn : -turn);
        for (QPointF point : arc)
            append(point);
        break;
    }
    default:
        // Other edge types are represented by their control points joined up; one without any adds
        // nothing.
        for (const std::vector<double>& point : data.controlPoints) {
            if (point.size() >= 2)
                append(QPointF(point[0], point[1]));
        }
        break;
    }
}

void DxfEntityCollector::endEntity() {
    // A POLYLINE's vertices follow as entities of their own, up to SEQEND.
    if (pending_ != Pending::Polyline)
        finish_pending();
}

// Ends a POLYLINE after its last vertex, which the two callbacks around this one deliberately
// leave pending.
void DxfEntityCollector::endSequence() {
    finish_pending();
}

void DxfEntityCollector::endSection() {
    // The parser reports this after every entity, not only at ENDSEC; a
    // POLYLINE's vertices are still to come.
    if (pending_ != Pending::Polyline)
        finish_pending();
}

void DxfEntityCollector::finish() {
    finish_pending();
}

} // namespace divuzez
