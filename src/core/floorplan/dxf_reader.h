#pragma once

#include "core/floorplan/dxf_drawing.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace divuzez {

// Reads an ASCII DXF drawing (R12 to current releases) into a DxfDrawing in
// plan coordinates. Block references are expanded (nested, scaled, rotated,
// mirrored); entities of other kinds are skipped and counted in the log.
//
// Plan coordinates: a drawing with known units gets PIXELS_PER_FOOT plan
// pixels per foot, so the project's scale follows from the units; one
// without gets a power of ten pixels per unit that makes it a few thousand
// pixels across. Either way a drawing larger than MAX_SIDE pixels is shrunk
// by powers of ten. The y axis is flipped so the drawing's north is up.
//
// Bad input gives an error in words for the user or a drawing without the
// broken parts: the text is bounded before the parser sees it, coordinates
// beyond reason are dropped, block nesting is cut at a block that refers to
// itself, and the number of points kept has a ceiling.
class DxfReader {
public:
    static constexpr double PIXELS_PER_FOOT = 24.0;
    static constexpr double MAX_SIDE = 20'000.0;
    static constexpr qint64 MAX_FILE_BYTES = 256 * 1024 * 1024;

    struct Result {
        std::shared_ptr<const DxfDrawing> drawing;
        QString error;
    };

    static Result read_file(const QString& path);
    static Result read_bytes(const QByteArray& bytes);
    // True for files named *.dxf or *.dwg, which go through this reader.
    static bool is_drawing_path(const QString& path);
};

} // namespace divuzez
