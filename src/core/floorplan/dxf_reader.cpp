/*
 * Turns the bytes of an ASCII DXF drawing into tiles, labels, outlines and end points in plan
 * pixels. The bytes are checked for binary formats and cut down to bounded group pairs, which the
 * parser feeds to a collector as blocks of shapes, labels and references. Expansion flattens the
 * model block under one shared point budget, and build() measures the result, picks a scale and
 * fills the tiles. That order is fixed: the scale needs the extent of everything expanded, and
 * each plan position needs the scale.
 */
#include "core/floorplan/dxf_reader.h"

#include "core/floorplan/dxf_entity_collector.h"
#include "core/support/logger.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <dl_dxf.h>
#include <map>
#include <sstream>
#include <unordered_map>

namespace divuzez {

namespace {

using Collector = DxfEntityCollector;

// The logger is made on the first call, so no start-up order between source files matters.
Logger& logger() {
    static Logger log = get_logger("dxf_reader");
    return log;
}

// In plan pixels and added after scaling, so it is the same on each side whatever the drawing's
// unit.
constexpr double MARGIN = 20.0;
constexpr int MAX_NESTING = 32;
// One budget for the whole expansion, because nested inserts multiply: blocks that each insert the
// next one ten times give 100 million copies after eight levels.
constexpr long long WORLD_POINT_BUDGET = 8'000'000;
// Counted along the longer side of the plan; tiles are square, so a shorter side gets fewer.
constexpr int TILES_PER_SIDE = 16;
constexpr std::size_t MAX_END_POINTS = 500'000;

const QString ASCII_ADVICE =
    QStringLiteral("Open it in the CAD program and save the drawing as ASCII DXF.");

// The approximate colour of an AutoCAD Color Index entry, drawn on white
// (so index 7, "white on black", is black here).
QColor aci_color(int index) {
    static const QColor BASIC[] = {Qt::black,
                                   QColor(255, 0, 0),
                                   QColor(255, 255, 0),
                                   QColor(0, 255, 0),
                                   QColor(0, 255, 255),
                                   QColor(0, 0, 255),
                                   QColor(255, 0, 255),
                                   Qt::black,
                                   QColor(128, 128, 128),
                                   QColor(192, 192, 192)};
    if (index >= 0 && index <= 9)
        return BASIC[index];
    // The greys at the end of the table do not follow the hue rule below and are listed one by
    // one.
    if (index >= 250 && index <= 255) {
        static const int GREYS[] = {51, 80, 105, 130, 190, 230};
        return QColor(GREYS[index - 250], GREYS[index - 250], GREYS[index - 250]);
    }
    // What is left outside 10-249 must stop here: a negative index would give a negative shade and
    // read before VALUES, and one above 255 a hue beyond the colour circle.
    if (index < 10 || index > 255)
        return Qt::black;
    // 10-249: 24 hues of 10 shades, full and pale alternating, getting darker.
    const int hue = ((index - 10) / 10) * 15;
    // Index 35 has hue (25 / 10) * 15 = 30 degrees and shade 5, so it gets half saturation and
    // VALUES[2] = 0.6.
    const int shade = index % 10;
    static const double VALUES[] = {1.0, 0.8, 0.6, 0.5, 0.3};
    return QColor::fromHsvF(hue / 360.0, shade % 2 == 0 ? 1.0 : 0.5, VALUES[shade / 2]);
}

// A true colour wins over an index, and an index over the layer's colour.
QColor resolve(Collector::Color color, QColor layer_color) {
    if (color.true_color >= 0)
        return QColor::fromRgb(QRgb(color.true_color) | 0xff000000u);
    // Index 256 means "by layer". Index 0, "by block", gets here when no block reference replaced
    // it during expansion, and then takes the layer's colour as well.
    if (color.index <= 0 || color.index >= 256)
        return layer_color;
    return aci_color(color.index);
}

std::optional<QString> refused_format(const QByteArray& bytes) {
    if (bytes.startsWith("AutoCAD Binary DXF"))
        return QStringLiteral("The file is a binary DXF drawing, which cannot be read. ") +
               ASCII_ADVICE;
    // A DWG file begins with its format version, such as AC1015. The cast keeps isdigit() defined
    // for bytes above 127.
    if (bytes.size() >= 6 && bytes.startsWith("AC10") && std::isdigit(uchar(bytes[4])))
        return QStringLiteral("The file is a DWG drawing, which cannot be read. ") + ASCII_ADVICE;
    return std::nullopt;
}

// Group codes whose value can announce how many items follow; bounded_text() caps these values.
bool is_count_code(int code) {
    return (code >= 71 && code <= 79) || (code >= 90 && code <= 99);
}

// The parser keeps lines in buffers of DL_DXF_MAXLINE characters and group
// values in a table indexed by the group code; a longer line stalls it and
// a code outside the table is out of its bounds.
constexpr qsizetype MAX_LINE = 1000;
constexpr int MAX_GROUP_CODE = 1099;

// Kinds the collector draws or that only frame what it draws.
bool is_handled_kind(const QByteArray& kind) {
    static const QList<QByteArray> KINDS = {
        "LINE",    "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND", "ARC",    "CIRCLE", "ELLIPSE",
        "SPLINE",  "TEXT",       "MTEXT",    "SOLID",  "HATCH",  "INSERT", "BLOCK",  "ENDBLK",
        "SECTION", "ENDSEC",     "EOF",      "ATTRIB", "ATTDEF", "POINT"};
    return KINDS.contains(kind);
}

// What the parser is given, and what was left out on the way.
struct BoundedText {
    std::string text;
    std::map<std::string, int> skipped; // entities of kinds not drawn, by kind
    int paper_space = 0;                // entities of the paper layouts
};

// The text the parser gets: the group pairs up to EOF (what follows is not
// part of the drawing), each line within the parser's buffer, groups with
// codes it has no room for left out, and every count that announces what
// follows bounded by the number of groups actually there, since the parser
// allocates room for a count before it reads the items. Entities of the
// paper layouts (group 67 = 1) are left out too: they are not the plan.
std::optional<BoundedText> bounded_text(const QByteArray& bytes, QString& error) {
    QList<QByteArray> lines = bytes.split('\n');
    // A pair is a code line and a value line. The division drops an odd last line, such as the
    // empty one that split() leaves after a final newline.
    const qsizetype pairs = lines.size() / 2;
    bool any_section = false;
    BoundedText result;
    result.text.reserve(std::size_t(bytes.size()) + 64);
    QByteArray section;
    bool section_name_next = false;
    std::string entity; // the groups of the entity being read
    bool paper = false;
    bool paper_polyline = false; // its vertices follow as entities of their own
    QByteArray kind;
    // An entity is held back until the next code 0, since the group that marks it as paper space
    // comes after its first line and parts of it would already be in the text.
    auto flush = [&] {
        if (paper)
            ++result.paper_space;
        else
            result.text += entity;
        entity.clear();
    };
    for (qsizetype pair = 0; pair < pairs; ++pair) {
        // Codes are often padded with blanks; trimming also removes the carriage return of Windows
        // line ends.
        const QByteArray code_line = lines[2 * pair].trimmed();
        QByteArray value = lines[2 * pair + 1];
        if (value.endsWith('\r'))
            value.chop(1);
        bool numeric = false;
        const int code = code_line.toInt(&numeric);
        // Before the first section this means the file is something else altogether; after it, the
        // drawing is merely cut off or damaged.
        if (!numeric) {
            if (!any_section) {
                error = QStringLiteral("The file is not a DXF drawing.");
                return std::nullopt;
            }
            break; // a damaged end: keep what came before
        }
        // Both lines of the pair are dropped together, so code and value lines stay in step.
        if (code < 0 || code > MAX_GROUP_CODE)
            continue;
        if (value.size() > MAX_LINE)
            value.truncate(MAX_LINE);
        const QByteArray trimmed = value.trimmed();
        if (code == 0) {
            // Has to come before kind and paper change, as both still describe the entity that
            // ends here.
            flush();
            kind = trimmed;
            const bool vertex = kind == "VERTEX" || kind == "SEQEND";
            // The vertices and the closing SEQEND of a paper polyline share its fate even without
            // a mark of their own; any other kind ends the run.
            paper = paper_polyline && vertex;
            if (!vertex)
                paper_polyline = false;
            if (kind == "SECTION")
                any_section = true;
            // Only a code 2 within the SECTION record names a section; elsewhere the same code
            // holds other names, such as that of a block.
            section_name_next = kind == "SECTION";
            if ((section == "ENTITIES" || section == "BLOCKS") && !is_handled_kind(kind))
                ++result.skipped[kind.toStdString()];
        } else if (code == 2 && section_name_next) {
            section = trimmed;
            section_name_next = false;
        } else if (code == 67 && trimmed == "1" && section == "ENTITIES") {
            paper = true;
            paper_polyline = kind == "POLYLINE";
        }
        // In a file of 5000 pairs a count of 2000000000 becomes 5000, which is still at least as
        // many items as can follow. Values that are no number stay as they are.
        if (is_count_code(code)) {
            bool ok = false;
            const long long count = trimmed.toLongLong(&ok);
            if (ok && count > pairs)
                value = QByteArray::number(pairs);
        }
        // The code is written anew from its number, so padding and odd line ends do not reach the
        // parser.
        entity += QByteArray::number(code).toStdString();
        entity += '\n';
        entity += value.toStdString();
        entity += '\n';
        if (code == 0 && trimmed == "EOF")
            break;
    }
    // The loop flushes at the start of the next entity, so the last one, usually EOF, is still
    // waiting here.
    flush();
    if (!any_section) {
        error = QStringLiteral("The file is not a DXF drawing.");
        return std::nullopt;
    }
    return result;
}

// The codes are those of the DXF header variable $INSUNITS. A unit that is not listed counts as
// unknown, and the scale then comes from the drawing's extent.
DrawingUnit unit_of(int insunits) {
    switch (insunits) {
    case 1:
        return DrawingUnit::Inches;
    case 2:
        return DrawingUnit::Feet;
    case 4:
        return DrawingUnit::Millimetres;
    case 5:
        return DrawingUnit::Centimetres;
    case 6:
        return DrawingUnit::Metres;
    default:
        return DrawingUnit::Unknown;
    }
}

// Block references expanded into shapes and labels in drawing coordinates.
class Expansion {
public:
    // Keeps a reference, so the collector has to outlive the expansion and its blocks must not
    // change while run() is at work.
    explicit Expansion(const Collector& collector) : collector_(collector) {}

    std::vector<Collector::Shape> shapes;
    std::vector<Collector::Label> labels;
    int missing_blocks = 0;
    int recursive_references = 0;
    bool over_budget = false;

    // Starts at the model block with no parent layer and depth 0. Without a model block the lists
    // stay empty, and build() then reports that there is nothing to show.
    void run() {
        const auto model = collector_.blocks.find(Collector::MODEL);
        if (model != collector_.blocks.end())
            expand(model->second, QTransform(), std::string(), {}, 0);
    }

private:
    // Copies the block's shapes and labels into world coordinates, then calls itself for each
    // block it refers to. The parent layer and colour are those of the reference that led here,
    // already resolved one level up, so they carry through several levels.
    void expand(const Collector::Block& block, const QTransform& to_world,
                const std::string& parent_layer, Collector::Color parent_color, int depth) {
        // Content on layer "0" takes the layer of its reference: a line on "0" in a block inserted
        // on "WALLS" ends up on "WALLS". In the model itself there is no parent and the name
        // stays.
        auto layer_of = [&](const std::string& layer) {
            return (layer == "0" || layer.empty()) && !parent_layer.empty() ? parent_layer : layer;
        };
        // Index 0 without a true colour means "by block". At depth 0 there is no block to ask, so
        // the value is left for resolve().
        auto color_of = [&](Collector::Color color) {
            return color.index == 0 && color.true_color < 0 && depth > 0 ? parent_color : color;
        };
        for (const Collector::Shape& shape : block.shapes) {
            // A shape is paid for before it is copied and is left out whole when the budget does
            // not cover it.
            if (!spend(static_cast<long long>(shape.points.size())))
                return;
            Collector::Shape placed = shape;
            placed.layer = layer_of(shape.layer);
            placed.color = color_of(shape.color);
            for (QPointF& point : placed.points)
                point = to_world.map(point);
            shapes.push_back(std::move(placed));
        }
        for (const Collector::Label& label : block.labels) {
            if (!spend(1))
                return;
            Collector::Label placed = label;
            placed.layer = layer_of(label.layer);
            placed.color = color_of(label.color);
            placed.position = to_world.map(label.position);
            // Two unit steps, along the text and upwards from it, are mapped and the mapped
            // position subtracted, which leaves only rotation, scale and mirroring. The first
            // gives the new angle, the second the factor for the height. Turned by 90 degrees and
            // doubled, a label of angle 0 and height 3 gets angle 90 and height 6.
            const double rad = label.angle * M_PI / 180;
            const QPointF along =
                to_world.map(label.position + QPointF(std::cos(rad), std::sin(rad))) -
                placed.position;
            const QPointF up =
                to_world.map(label.position + QPointF(-std::sin(rad), std::cos(rad))) -
                placed.position;
            placed.angle = std::atan2(along.y(), along.x()) * 180 / M_PI;
            placed.height = label.height * std::hypot(up.x(), up.y());
            labels.push_back(std::move(placed));
        }
        for (const Collector::Reference& reference : block.references) {
            const auto found = collector_.blocks.find(reference.block);
            // The model is a block in the same table, but a reference to it would draw the whole
            // plan inside itself, so it counts as missing.
            if (found == collector_.blocks.end() || reference.block == Collector::MODEL) {
                ++missing_blocks;
                continue;
            }
            // Only blocks being expanded right now are looked at. The same block may be used any
            // number of times side by side, just not inside itself.
            const bool nested_in_itself =
                std::find(active_.begin(), active_.end(), &found->second) != active_.end();
            if (nested_in_itself || depth >= MAX_NESTING) {
                ++recursive_references;
                continue;
            }
            active_.push_back(&found->second);
            const std::string layer = layer_of(reference.layer);
            const Collector::Color color = color_of(reference.color);
            for (int row = 0; row < reference.rows; ++row) {
                for (int column = 0; column < reference.columns; ++column) {
                    // Each copy costs one point even if its block is empty, so a large array of
                    // nothing still uses up the budget.
                    if (!spend(1))
                        break;
                    QTransform placement = reference.placement;
                    // translate() acts before what the transform already holds. A point is
                    // therefore first moved by minus the block's base, then by its row and column
                    // offset, then scaled and turned by the placement, and last taken to the world
                    // by to_world. The spacing is thus turned and scaled with the reference.
                    placement.translate(column * reference.column_spacing,
                                        row * reference.row_spacing);
                    placement.translate(-found->second.base.x(), -found->second.base.y());
                    expand(found->second, placement * to_world, layer, color, depth + 1);
                }
            }
            // Reached also when the budget ran out below, since expand() simply returns, so the
            // list matches the current depth again.
            active_.pop_back();
        }
    }

    // Once the budget is below zero it stays there, so every later call fails too and the
    // recursion unwinds without adding anything.
    bool spend(long long points) {
        budget_ -= points;
        if (budget_ >= 0)
            return true;
        over_budget = true;
        return false;
    }

    const Collector& collector_;
    // The blocks from the model's first reference down to the one being expanded, outermost first;
    // the pointers lead into the collector's table.
    std::vector<const Collector::Block*> active_;
    long long budget_ = WORLD_POINT_BUDGET;
};

// Pixels per drawing unit: fixed by the unit when it is known, a power of
// ten that makes the drawing a few thousand pixels across when not, and
// smaller by powers of ten while the plan would exceed the largest side.
double pixels_per_unit(DrawingUnit unit, double extent) {
    double ppu = 1.0;
    if (const std::optional<double> feet = feet_per_unit(unit)) {
        ppu = DxfReader::PIXELS_PER_FOOT * *feet;
    } else if (extent > 0) {
        // An extent of 12 units grows to 120 and then 1200, giving 100 pixels per unit; one of
        // 50000 shrinks to 5000 and then 500, giving 0.01. An extent of 0 is kept out, as no
        // factor would ever bring it to 300.
        while (extent * ppu < 300.0)
            ppu *= 10.0;
        while (extent * ppu > 3000.0)
            ppu /= 10.0;
    }
    // Holds for known units too: 2000 units at 24 pixels would be 48000, so the scale drops to 2.4
    // and the side to 4800. The margins are not part of this limit.
    while (extent * ppu > DxfReader::MAX_SIDE)
        ppu /= 10.0;
    return ppu;
}

// A point rounded to hundredths of a plan pixel, so ends that differ by a trace of rounding error
// can still meet: 12.344 and 12.3441 both give 1234.
struct PointKey {
    long long x;
    long long y;
    bool operator==(const PointKey&) const = default;
};
struct PointKeyHash {
    std::size_t operator()(const PointKey& key) const {
        return std::hash<long long>()(key.x) * 31 ^ std::hash<long long>()(key.y);
    }
};

// Closed loops made of separate lines, per layer: chains of lines whose
// every joint meets exactly two lines and that come back to their start.
void add_line_loops(DxfDrawing& drawing, const std::vector<std::pair<int, QLineF>>& lines) {
    std::map<int, std::vector<QLineF>> by_layer;
    for (const auto& [layer, line] : lines)
        by_layer[layer].push_back(line);
    for (const auto& [layer, segments] : by_layer) {
        auto key = [](QPointF point) {
            return PointKey{std::llround(point.x() * 100.0), std::llround(point.y() * 100.0)};
        };
        // Maps each joint to the lines that end there. A line without length is entered twice at
        // the same joint.
        std::unordered_map<PointKey, std::vector<std::size_t>, PointKeyHash> joints;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            joints[key(segments[i].p1())].push_back(i);
            joints[key(segments[i].p2())].push_back(i);
        }
        std::vector<bool> used(segments.size());
        // Lines stay used even if their chain ends open. A loop through them would have to pass
        // the joint that stopped the walk, so no loop is lost.
        for (std::size_t first = 0; first < segments.size(); ++first) {
            if (used[first])
                continue;
            QPolygonF loop{segments[first].p1()};
            QPointF at = segments[first].p2();
            std::size_t current = first;
            used[first] = true;
            bool closed = false;
            // `loop` holds the corners passed so far and `at` the end not yet added. For a square
            // A, B, C, D the walk adds B, C and D and closes on reaching A, so the first corner is
            // not repeated.
            while (loop.size() <= qsizetype(segments.size())) {
                const std::vector<std::size_t>& here = joints[key(at)];
                // Tested before the closing test, so the start has to join exactly two lines as
                // well.
                if (here.size() != 2)
                    break;
                if (key(at) == key(loop.front())) {
                    closed = true;
                    break;
                }
                const std::size_t next = here[0] == current ? here[1] : here[0];
                if (used[next])
                    break;
                used[next] = true;
                loop.append(at);
                // The next line may have been drawn in either direction; go on from the end that
                // is not at this joint.
                at =
                    key(segments[next].p1()) == key(at) ? segments[next].p2() : segments[next].p1();
                current = next;
            }
            // Fewer than three corners enclose nothing: a line without length closes with one, and
            // two lines on top of each other close with two.
            if (closed && loop.size() >= 3)
                drawing.outlines.push_back({layer, loop});
        }
    }
}

double distance_to_segment(QPointF point, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // The clamp keeps the nearest point within the segment. If both ends coincide t is 0 and the
    // distance to that point counts, which is what simplified() meets first with a closed path.
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(point - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF offset = point - (a + ab * t);
    return std::hypot(offset.x(), offset.y());
}

// Douglas-Peucker: the fewest of `path`'s points that keep it within
// `tolerance` of every point dropped. A shape smaller than the tolerance
// becomes one short stroke, so it still shows as a dot.
QPolygonF simplified(const QPolygonF& path, double tolerance) {
    if (path.size() <= 2)
        return path;
    std::vector<bool> keep(std::size_t(path.size()), false);
    keep.front() = keep.back() = true;
    // A list of open spans instead of recursion, so a path with very many points cannot exhaust
    // the stack.
    std::vector<std::pair<qsizetype, qsizetype>> spans{{0, path.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        double worst = 0;
        qsizetype worst_at = -1;
        for (qsizetype i = first + 1; i < last; ++i) {
            const double distance = distance_to_segment(path[i], path[first], path[last]);
            if (distance > worst) {
                worst = distance;
                worst_at = i;
            }
        }
        // The farthest point is kept and splits the span in two. For (0,0), (5,1), (10,0) the
        // middle lies 1 from the chord: it stays at tolerance 0.5 and goes at tolerance 2.
        if (worst_at >= 0 && worst > tolerance) {
            keep[std::size_t(worst_at)] = true;
            spans.emplace_back(first, worst_at);
            spans.emplace_back(worst_at, last);
        }
    }
    QPolygonF result;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (keep[std::size_t(i)])
            result.append(path[i]);
    }
    // A closed shape whose points all fell within the tolerance of its
    // first one: a dot.
    if (result.size() == 2 && result[0] == result[1])
        result[1] += QPointF(tolerance / 4, 0);
    return result;
}

std::shared_ptr<DxfDrawing> build(const Collector& collector, const Expansion& expansion) {
    auto drawing = std::make_shared<DxfDrawing>();
    drawing->unit = unit_of(collector.insunits);
    std::map<std::string, int> layer_of;
    // Finds a layer's index or adds the layer. A name that only entities use becomes a black,
    // visible layer. Adding can move the layer list, so callers keep the index and not a
    // reference.
    auto layer_index = [&](const std::string& name) {
        const auto found = layer_of.find(name);
        if (found != layer_of.end())
            return found->second;
        const int index = int(drawing->layers.size());
        drawing->layers.push_back({QString::fromStdString(name), Qt::black, false});
        layer_of.emplace(name, index);
        return index;
    };
    // The layer table comes first, so the layers' colours are known when shapes and labels fall
    // back on them.
    for (const auto& [name, entry] : collector.layers) {
        const int index = layer_index(name);
        drawing->layers[std::size_t(index)].color = resolve(entry.color, Qt::black);
        drawing->layers[std::size_t(index)].hidden_in_file = entry.hidden;
    }

    QRectF extent;
    bool any = false;
    auto include = [&](QPointF point) {
        if (!any) {
            // Starts from the first point and not from an empty box at the origin, which would
            // pull (0, 0) into every drawing.
            extent = QRectF(point, QSizeF(0, 0));
            any = true;
        }
        extent.setLeft(std::min(extent.left(), point.x()));
        extent.setRight(std::max(extent.right(), point.x()));
        extent.setTop(std::min(extent.top(), point.y()));
        extent.setBottom(std::max(extent.bottom(), point.y()));
    };
    // Shapes on layers hidden in the file count too, so the plan keeps its size when layers are
    // shown or hidden.
    for (const Collector::Shape& shape : expansion.shapes)
        for (QPointF point : shape.points)
            include(point);
    // A label's extent is estimated (its font is only known when painted):
    // letters about as wide as the text is high.
    for (const Collector::Label& label : expansion.labels) {
        const double rad = label.angle * M_PI / 180;
        const QPointF along =
            QPointF(std::cos(rad), std::sin(rad)) * label.height * double(label.text.size());
        // The anchor is the fraction of the text that lies before its position. Five letters of
        // height 2 are taken as 10 long; with anchor 0.5 they reach 5 to either side.
        include(label.position - along * label.anchor);
        include(label.position + along * (1 - label.anchor));
    }
    if (!any)
        return nullptr;

    const double ppu = pixels_per_unit(drawing->unit, std::max(extent.width(), extent.height()));
    drawing->pixels_per_unit = ppu;
    // At least one pixel each way, so a single level line still gives a plan 41 pixels high.
    drawing->size = QSizeF(std::max(1.0, extent.width() * ppu) + 2 * MARGIN,
                           std::max(1.0, extent.height() * ppu) + 2 * MARGIN);
    // The drawing's y axis points up, so its largest y goes to the top margin. With an extent of
    // 10 by 5 and 100 pixels per unit, (0, 5) becomes (20, 20), (10, 0) becomes (1020, 520), and
    // the plan is 1040 by 540.
    auto to_plan = [&](QPointF point) {
        return QPointF((point.x() - extent.left()) * ppu + MARGIN,
                       (extent.bottom() - point.y()) * ppu + MARGIN);
    };

    const double cell = std::max(drawing->size.width(), drawing->size.height()) / TILES_PER_SIDE;
    std::map<std::tuple<int, QRgb, int, int>, std::size_t> tile_of;
    // A shape goes whole into the tile of its middle; the tile's box grows
    // to hold it, so a long wall is drawn wherever any of it shows.
    auto tile_for = [&](int layer, QColor color, const QPolygonF& path) -> DxfDrawing::Tile& {
        // A level line has an empty box, which intersects nothing: pad it.
        const QRectF box = path.boundingRect().adjusted(-1, -1, 1, 1);
        // In a plan 1040 wide a cell is 65, so a middle at (200, 100) falls into column 3, row 1.
        // Layer and colour are part of the key, so a tile holds one of each.
        const QPointF middle = box.center();
        const auto tile_key =
            std::make_tuple(layer, color.rgb(), int(middle.x() / cell), int(middle.y() / cell));
        // The index entered for a new key is that of the tile pushed next, so the two steps belong
        // together. The reference returned holds until another call adds a tile.
        auto [found, inserted] = tile_of.try_emplace(tile_key, drawing->tiles.size());
        if (inserted)
            drawing->tiles.push_back({layer, color, box, {}, {}});
        DxfDrawing::Tile& tile = drawing->tiles[found->second];
        tile.bounds = tile.bounds.united(box);
        return tile;
    };
    auto add_path = [](std::vector<QLineF>& lines, const QPolygonF& path) {
        for (qsizetype i = 0; i + 1 < path.size(); ++i)
            lines.emplace_back(path[i], path[i + 1]);
    };

    std::vector<std::pair<int, QLineF>> single_lines;
    for (const Collector::Shape& shape : expansion.shapes) {
        const int layer = layer_index(shape.layer);
        const QColor color = resolve(shape.color, drawing->layers[std::size_t(layer)].color);
        QPolygonF points;
        points.reserve(qsizetype(shape.points.size()));
        for (QPointF point : shape.points)
            points.append(to_plan(point));
        QPolygonF path = points;
        // The path repeats its first point to draw the closing side, while `points` stays without
        // it for the outline and the end points.
        if (shape.closed)
            path.append(points.front());
        DxfDrawing::Tile& tile = tile_for(layer, color, path);
        add_path(tile.lines, path);
        // Each level simplifies the one before: its points are all there is
        // to choose from at a coarser tolerance.
        QPolygonF reduced = path;
        for (std::size_t level = 0; level < DxfDrawing::DETAIL_TOLERANCES.size(); ++level) {
            reduced = simplified(reduced, DxfDrawing::DETAIL_TOLERANCES[level]);
            add_path(tile.reduced[level], reduced);
        }
        if (shape.closed && points.size() >= 3)
            drawing->outlines.push_back({layer, points});
        // Collected in plan pixels, the measure in which add_line_loops() rounds its joints.
        if (shape.is_line)
            single_lines.emplace_back(layer, QLineF(points.front(), points.back()));
        // Tested before adding, so the list can pass the limit by up to 63 points. A shape of more
        // than 64 points gives only its first.
        if (drawing->end_points.size() < MAX_END_POINTS) {
            if (points.size() <= 64)
                drawing->end_points.insert(drawing->end_points.end(), points.begin(), points.end());
            else
                drawing->end_points.push_back(points.front());
        }
    }
    // Runs after all shapes, as the sides of a loop can be spread over the whole drawing.
    add_line_loops(*drawing, single_lines);
    for (const Collector::Label& label : expansion.labels) {
        const int layer = layer_index(label.layer);
        // Position and height are in plan pixels, but the angle is still the drawing's, measured
        // with the y axis up.
        drawing->labels.push_back(
            {layer, resolve(label.color, drawing->layers[std::size_t(layer)].color),
             to_plan(label.position), label.height * ppu, label.angle, label.anchor, label.text});
    }
    return drawing;
}

} // namespace

// DWG is included although it cannot be read, so that such a file gets the advice of
// refused_format() and not an error about a broken image.
bool DxfReader::is_drawing_path(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("dxf") || suffix == QLatin1String("dwg");
}

DxfReader::Result DxfReader::read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr,
                QStringLiteral("The file could not be opened (%1).").arg(file.errorString())};
    // Checked before readAll(), so a huge file is turned down without being held in memory.
    if (file.size() > MAX_FILE_BYTES)
        return {nullptr, QStringLiteral("The drawing is too large (%1 MB). The largest supported "
                                        "drawing file has %2 MB.")
                             .arg(file.size() / (1024 * 1024))
                             .arg(MAX_FILE_BYTES / (1024 * 1024))};
    Result result = read_bytes(file.readAll());
    if (result.drawing)
        LOG_INFO(logger(), "Drawing read: {} ({} layers, {} tiles, {} labels, unit {})", path,
                 result.drawing->layers.size(), result.drawing->tiles.size(),
                 result.drawing->labels.size(), unit_name(result.drawing->unit));
    else
        LOG_ERROR(logger(), "Drawing not read: {} ({})", path, result.error);
    return result;
}

DxfReader::Result DxfReader::read_bytes(const QByteArray& bytes) {
    try {
        // Comes first because bounded_text() could only say that such a file is no DXF drawing,
        // without telling the user what to do.
        if (std::optional<QString> refused = refused_format(bytes))
            return {nullptr, *refused};
        QString error;
        std::optional<BoundedText> text = bounded_text(bytes, error);
        if (!text)
            return {nullptr, error};
        Collector collector;
        {
            // The inner block ends the life of the stream and the parser, and with them the whole
            // text, before the expansion needs memory of its own.
            std::istringstream stream(std::move(text->text));
            DL_Dxf parser;
            parser.in(stream, &collector);
        }
        // Called once the last entity is in and before the expansion reads the blocks.
        collector.finish();
        Expansion expansion(collector);
        expansion.run();

        // Entities of the paper layouts are logged but not added here, as leaving them out takes
        // nothing from the plan.
        int skipped = collector.broken;
        if (text->paper_space > 0)
            LOG_INFO(logger(), "Left out {} entities of the paper layouts", text->paper_space);
        for (const auto& [kind, count] : text->skipped) {
            LOG_INFO(logger(), "Skipped {} entities of kind {}", count, kind);
            skipped += count;
        }
        if (collector.broken > 0)
            LOG_WARNING(logger(), "Left out {} entities with unusable numbers", collector.broken);
        if (expansion.missing_blocks > 0)
            LOG_WARNING(logger(), "Left out {} references to blocks that are not defined",
                        expansion.missing_blocks);
        if (expansion.recursive_references > 0)
            LOG_WARNING(logger(), "Left out {} block references nested in themselves",
                        expansion.recursive_references);
        if (collector.over_budget || expansion.over_budget)
            LOG_WARNING(logger(), "The drawing holds more than can be shown; the rest is left out");

        std::shared_ptr<DxfDrawing> drawing = build(collector, expansion);
        if (!drawing)
            return {nullptr, QStringLiteral("The drawing has nothing to show.")};
        drawing->skipped_entities =
            skipped + expansion.missing_blocks + expansion.recursive_references;
        return {std::move(drawing), {}};
    } catch (const std::exception& error) {
        LOG_ERROR(logger(), "Error reading drawing: {}", error.what());
        return {nullptr, QStringLiteral("The drawing could not be read (%1).")
                             .arg(QString::fromUtf8(error.what()))};
    }
}

} // namespace divuzez
