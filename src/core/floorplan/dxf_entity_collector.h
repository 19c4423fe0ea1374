#pragma once

#include <QPointF>
#include <QString>
#include <QTransform>
#include <dl_creationadapter.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace divuzez {

// What the DXF parser hands over, kept as it is in the file (drawing units,
// y up): each block's shapes, labels and block references, the layer table
// and the header's unit. (Paper-space entities never reach it: DxfReader
// leaves them out of the text it parses.) Curves are flattened here, in the block's own
// coordinates; the expansion of block references and the conversion to plan
// coordinates happen afterwards (see DxfReader).
class DxfEntityCollector : public DL_CreationAdapter {
public:
    // Colour as written on an entity: an ACI index (0 by block, 256 by
    // layer) or, when true_color >= 0, that 24-bit colour.
    struct Color {
        int index = 256;
        int true_color = -1;
    };
    struct Shape {
        std::string layer;
        Color color;
        std::vector<QPointF> points;
        bool closed = false;
        // A single LINE: joined with others into loops for the zone tools.
        bool is_line = false;
    };
    struct Label {
        std::string layer;
        Color color;
        QPointF position;
        double height = 0;
        double angle = 0; // degrees
        // Where `position` lies along the text: 0 its start, 0.5 its middle,
        // 1 its end.
        double anchor = 0;
        QString text;
    };
    struct Reference {
        std::string layer;
        Color color;
        std::string block;
        QTransform placement; // block coordinates -> the containing block's
        int columns = 1;
        int rows = 1;
        double column_spacing = 0;
        double row_spacing = 0;
    };
    struct Block {
        QPointF base;
        std::vector<Shape> shapes;
        std::vector<Label> labels;
        std::vector<Reference> references;
    };
    struct LayerEntry {
        Color color;
        bool hidden = false;
    };

    // Model space, under a name no block can have.
    static constexpr const char* MODEL = "\n*model";

    std::map<std::string, Block> blocks;
    std::vector<std::pair<std::string, LayerEntry>> layers; // file order
    int insunits = 0;
    // Entities left out because their numbers made no sense.
    int broken = 0;
    // Flattening stopped early: the drawing holds more than is shown.
    bool over_budget = false;

    DxfEntityCollector();
    // Finishes the entity in progress; call once the parser is done.
    void finish();

    void setVariableInt(const std::string& key, int value, int code) override;
    void addLayer(const DL_LayerData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addFitPoint(const DL_FitPointData& data) override;
    void addKnot(const DL_KnotData& data) override;
    void addInsert(const DL_InsertData& data) override;
    void addSolid(const DL_SolidData& data) override;
    void addText(const DL_TextData& data) override;
    void addMText(const DL_MTextData& data) override;
    void addMTextChunk(const std::string& text) override;
    void addHatch(const DL_HatchData& data) override;
    void addHatchLoop(const DL_HatchLoopData& data) override;
    void addHatchEdge(const DL_HatchEdgeData& data) override;
    void endEntity() override;
    void endSequence() override;
    void endSection() override;

private:
    // The entity being built over several callbacks (polyline vertices,
    // spline points, hatch edges, text chunks) is finished when the next
    // one starts.
    enum class Pending { None, Polyline, Spline, Hatch, MText };

    void finish_pending();
    void start(Pending kind);
    bool take_points(); // false once the point budget is spent
    Shape new_shape() const;
    Color current_color() const;
    Block* target();
    void add_shape(Shape shape);
    void add_label(QPointF position, double height, double angle, double anchor,
                   const std::string& text);
    void add_arc_points(std::vector<QPointF>& points, QPointF center, double radius, double from,
                        double sweep) const;
    void add_bulge(std::vector<QPointF>& points, QPointF to, double bulge) const;
    void finish_spline();

    Block* block_ = nullptr; // null while in a paper-space block
    long long point_budget_;

    Pending pending_ = Pending::None;
    Shape polyline_;
    std::vector<double> polyline_bulges_;
    unsigned spline_degree_ = 3;
    bool spline_closed_ = false;
    std::vector<QPointF> spline_control_;
    std::vector<double> spline_weights_;
    std::vector<double> spline_knots_;
    std::vector<QPointF> spline_fit_;
    std::vector<QPointF> hatch_loop_;
    std::string mtext_;
    std::optional<DL_MTextData> mtext_data_;
    Shape pending_shape_; // layer and colour of the entity being built
};

} // namespace divuzez
