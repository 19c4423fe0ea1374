#pragma once

#include <QColor>
#include <array>

namespace divuzez::zone_palette {

// The zone colours. A zone's colour is entry (c mod 6) of a table, where c is
// its `color_index` or, without one, its position in the zone list; both
// tables hold the same six hues, so a zone looks alike on every page.
inline constexpr int COUNT = 6;

// Translucent fills of the zone outlines on the canvases (the drawing
// manager's ZONE_COLORS).
inline constexpr std::array<QColor, COUNT> FILL_COLORS{
    QColor(200, 255, 200, 100), QColor(200, 200, 255, 100), QColor(255, 200, 200, 100),
    QColor(255, 255, 200, 100), QColor(255, 230, 200, 100), QColor(240, 200, 240, 100)};

// Opaque, lighter backgrounds of the zones' rows in the zone lists, where a
// translucent colour would mix with the alternating row colours.
inline constexpr std::array<QColor, COUNT> ROW_COLORS{QColor(230, 255, 230), QColor(230, 230, 255),
                                                      QColor(255, 230, 230), QColor(255, 255, 230),
                                                      QColor(255, 240, 220), QColor(250, 230, 250)};

// The table slot of any colour index, negative ones included.
constexpr int slot(int color_index) {
    return (color_index % COUNT + COUNT) % COUNT;
}

constexpr QColor fill_color(int color_index) {
    return FILL_COLORS[static_cast<size_t>(slot(color_index))];
}

constexpr QColor row_color(int color_index) {
    return ROW_COLORS[static_cast<size_t>(slot(color_index))];
}

} // namespace divuzez::zone_palette
