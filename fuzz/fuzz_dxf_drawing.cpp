// Reads a CAD drawing the way loading a floor plan does, then looks for
// rooms in it and paints it, as the zones page would.

#include "core/floorplan/drawing_rooms.h"
#include "core/floorplan/dxf_reader.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace divuzez;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::quiet_logs();
    // Labels are painted with fonts, which need the graphical application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const DxfReader::Result result = DxfReader::read_bytes(bytes);
    if (!result.drawing)
        return 0;
    QImage picture(64, 40, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.scale(64.0 / result.drawing->size.width(), 40.0 / result.drawing->size.height());
    result.drawing->paint(painter, {});
    painter.end();
    return 0;
}
