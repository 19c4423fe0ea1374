/*
 * Turns map levels into colours and draws them, either as a bare image with one pixel per sample
 * or as a finished picture with outline and legend. Both go through ramp_rgb, so a level has the
 * same colour in each when the ramp is the same. render_spl_image takes its ramp from the figures
 * through spl_ramp, while spl_sample_image is handed one by its caller.
 */
#include "core/rendering/spl_image.h"

#include "core/geometry/geometry_utils.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace divuzez {

namespace {

constexpr double MAP_SIDE_PX = 800.0;
constexpr double MAX_PIXELS_PER_FOOT = 80.0;
constexpr int MARGIN_PX = 20;
constexpr int LEGEND_WIDTH_PX = 110;
constexpr int LEGEND_BAR_WIDTH_PX = 22;
constexpr double MIN_RAMP_SPAN_DB = 6.0;
constexpr int LEGEND_TICKS = 6;

struct Stop {
    double at;
    QColor color;
};

// The stops must rise strictly from 0 to 1: ramp_rgb takes the first pair whose upper stop reaches
// t and divides by the distance between the two.
const std::array<Stop, 5> RAMP = {{
    {0.0, QColor(40, 70, 200)},
    {0.25, QColor(40, 190, 220)},
    {0.5, QColor(60, 190, 80)},
    {0.75, QColor(240, 220, 50)},
    {1.0, QColor(220, 50, 40)},
}};

int mix(int from, int to, double t) {
    return static_cast<int>(std::lround(from + (to - from) * t));
}

// spl_color as an opaque QRgb, without a QColor per sample.
QRgb ramp_rgb(double level_db, double low_db, double high_db) {
    const double span = high_db - low_db;
    // A ramp without span or a level that is not finite gets the middle colour, which also keeps
    // the division away from zero.
    const double t = span > 0.0 && std::isfinite(level_db)
                         ? std::clamp((level_db - low_db) / span, 0.0, 1.0)
                         : 0.5;
    for (size_t i = 0; i + 1 < RAMP.size(); ++i) {
        const Stop& a = RAMP[i];
        const Stop& b = RAMP[i + 1];
        if (t <= b.at) {
            // On a ramp from 80 to 90 dB, a level of 84 gives t = 0.4, between the stops at 0.25
            // and 0.5, so u = 0.6 and the colour is (52, 190, 136).
            const double u = (t - a.at) / (b.at - a.at);
            return qRgb(mix(a.color.red(), b.color.red(), u),
                        mix(a.color.green(), b.color.green(), u),
                        mix(a.color.blue(), b.color.blue(), u));
        }
    }
    return RAMP.back().color.rgb();
}

} // namespace

QColor spl_color(double level_db, double low_db, double high_db) {
    return QColor::fromRgb(ramp_rgb(level_db, low_db, high_db));
}

SplRamp spl_ramp(const SplFigures& figures) {
    if (figures.max_db - figures.min_db >= MIN_RAMP_SPAN_DB)
        return {figures.min_db, figures.max_db};
    // The 6 dB are centred on the median, not on the range, so a lopsided map can reach past an
    // end: levels from 85 to 90 dB with a median of 89 give a ramp from 86 to 92, and the samples
    // below 86 take the end colour.
    return {figures.median_db - MIN_RAMP_SPAN_DB / 2.0, figures.median_db + MIN_RAMP_SPAN_DB / 2.0};
}

QImage spl_sample_image(const SplMap& map, const SplRamp& ramp, int alpha) {
    QImage image(static_cast<int>(map.columns), static_cast<int>(map.rows),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels and the loop skips outside samples, so they have to be
    // cleared first.
    image.fill(Qt::transparent);
    for (size_t row = 0; row < map.rows; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row)));
        for (size_t column = 0; column < map.columns; ++column) {
            const size_t index = row * map.columns + column;
            if (!map.inside[index])
                continue;
            const QRgb color = ramp_rgb(map.levels_db[index], ramp.low_db, ramp.high_db);
            // The premultiplied format stores colour channels already scaled by the opacity: at
            // alpha 128 a red of 220 is stored as about 110.
            line[column] = qPremultiply(qRgba(qRed(color), qGreen(color), qBlue(color), alpha));
        }
    }
    return image;
}

QImage render_spl_image(const SplScene& scene, const SplMap& map, const SplFigures& figures) {
    const BoundingBox box = get_bounding_box(scene.outline_ft);
    // An outline with no extent in one direction still counts as one sample wide, which keeps the
    // scale's divisions away from zero.
    const double width_ft = std::max(box.max_x - box.min_x, scene.resolution_ft);
    const double height_ft = std::max(box.max_y - box.min_y, scene.resolution_ft);
    // The tightest limit wins. A 20 by 10 ft zone allows 40, 80 and 80 and becomes 800 by 400
    // pixels; a 5 by 5 ft zone would allow 160 but is held to 80, so its map is 400 pixels wide.
    const double px_per_ft =
        std::min({MAP_SIDE_PX / width_ft, MAP_SIDE_PX / height_ft, MAX_PIXELS_PER_FOOT});
    const int map_width = static_cast<int>(std::ceil(width_ft * px_per_ft));
    const int map_height = static_cast<int>(std::ceil(height_ft * px_per_ft));
    QImage image(map_width + 2 * MARGIN_PX + LEGEND_WIDTH_PX,
                 std::max(map_height, 200) + 2 * MARGIN_PX, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);

    const auto [low, high] = spl_ramp(figures);

    QPainter painter(&image);
    const auto to_px = [&](double x_ft, double y_ft) {
        return QPointF(MARGIN_PX + (x_ft - box.min_x) * px_per_ft,
                       MARGIN_PX + (y_ft - box.min_y) * px_per_ft);
    };
    // Squares are clipped to the outline so that its edge reads cleanly.
    QPainterPath outline;
    // front() requires at least one outline point.
    outline.moveTo(to_px(scene.outline_ft.front().x(), scene.outline_ft.front().y()));
    for (const QPointF& p : scene.outline_ft)
        outline.lineTo(to_px(p.x(), p.y()));
    outline.closeSubpath();
    // The clip is for the squares alone; restoring the painter afterwards lets the outline's full
    // line width and the legend be drawn outside it.
    painter.save();
    painter.setClipPath(outline);
    const double cell = scene.resolution_ft * px_per_ft;
    for (size_t row = 0; row < map.rows; ++row) {
        for (size_t column = 0; column < map.columns; ++column) {
            const size_t index = row * map.columns + column;
            if (!map.inside[index])
                continue;
            // The sample lies at the centre of its square, so the corner is half a step back in
            // both directions.
            const QPointF corner = to_px(scene.sample_x(column) - scene.resolution_ft / 2.0,
                                         scene.sample_y(row) - scene.resolution_ft / 2.0);
            painter.fillRect(QRectF(corner, QSizeF(cell, cell)),
                             spl_color(map.levels_db[index], low, high));
        }
    }
    painter.restore();
    // Switched on only after the squares, whose edges fall between pixels and would otherwise
    // blend with the white behind them and show seams.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    // Legend: a vertical bar, loud at the top, with levels beside it.
    const int bar_x = MARGIN_PX + map_width + MARGIN_PX;
    const int bar_top = MARGIN_PX + 20;
    const int bar_height = std::max(image.height() - 2 * MARGIN_PX - 30, 100);
    for (int y = 0; y < bar_height; ++y) {
        // Dividing by bar_height - 1 puts the high level on the first row and the low level on the
        // last.
        const double level = high - (high - low) * y / (bar_height - 1);
        painter.fillRect(bar_x, bar_top + y, LEGEND_BAR_WIDTH_PX, 1, spl_color(level, low, high));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(30, 30, 30));
    painter.drawRect(bar_x, bar_top, LEGEND_BAR_WIDTH_PX, bar_height);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(bar_x, MARGIN_PX + 12, "dB SPL");
    for (int i = 0; i < LEGEND_TICKS; ++i) {
        const double level = high - (high - low) * i / (LEGEND_TICKS - 1);
        // Ticks follow the bar's own scale, so each label stands beside its colour: from 80 to 90
        // dB they read 90.0, 88.0 and so on down to 80.0.
        const int y = bar_top + (bar_height - 1) * i / (LEGEND_TICKS - 1);
        painter.drawLine(bar_x + LEGEND_BAR_WIDTH_PX, y, bar_x + LEGEND_BAR_WIDTH_PX + 4, y);
        painter.drawText(bar_x + LEGEND_BAR_WIDTH_PX + 8, y + 5,
                         QString::number(level, 'f', 1) + " dB");
    }
    // Painting has to end before the image is returned, since the painter is destroyed only after
    // the return value is made.
    painter.end();
    return image;
}

} // namespace divuzez
