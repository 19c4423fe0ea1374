#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace divuzez {

// The first page of a PDF document, as the floor plan reader needs it.
//
// The renderer behind it (Qt Pdf, which brings Qt Network, Kerberos and a
// dozen more libraries with it) lives in a module of its own that is loaded
// when the first PDF is read (see load_pdf_page_source), so that starting the
// program does not load and relocate libraries that only a PDF plan needs.
// This header is shared by the module and the reader, and so holds nothing
// that needs linking.
class PdfPageSource {
public:
    enum class Opened { OK, LOCKED, UNREADABLE };

    virtual ~PdfPageSource() = default;

    virtual Opened open(const QString& path) = 0;
    virtual int page_count() const = 0;
    // The first page's size in points.
    virtual QSizeF first_page_points() const = 0;
    // The first page drawn at `size` pixels; null when it cannot be drawn.
    virtual QImage render_first_page(QSize size) = 0;
};

// The function the module exports under PDF_PAGE_SOURCE_FACTORY; the caller
// owns the returned object.
using PdfPageSourceFactory = PdfPageSource* (*)();
inline constexpr const char* PDF_PAGE_SOURCE_FACTORY = "divuzez_create_pdf_page_source";

} // namespace divuzez
