// The PDF module: the floor plan reader's PdfPageSource on Qt Pdf, built as a
// loadable module so that only a program that reads a PDF loads Qt Pdf.

#include "core/floorplan/pdf_page_source.h"

#include <QPdfDocument>

namespace divuzez {

namespace {

class QtPdfPageSource final : public PdfPageSource {
public:
    Opened open(const QString& path) override {
        switch (document_.load(path)) {
        case QPdfDocument::Error::None:
            return Opened::OK;
        case QPdfDocument::Error::IncorrectPassword:
            return Opened::LOCKED;
        default:
            return Opened::UNREADABLE;
        }
    }

    int page_count() const override { return document_.pageCount(); }

    QSizeF first_page_points() const override { return document_.pagePointSize(0); }

    QImage render_first_page(QSize size) override { return document_.render(0, size); }

private:
    QPdfDocument document_;
};

} // namespace

} // namespace divuzez

extern "C" Q_DECL_EXPORT divuzez::PdfPageSource* divuzez_create_pdf_page_source() {
    return new divuzez::QtPdfPageSource();
}
