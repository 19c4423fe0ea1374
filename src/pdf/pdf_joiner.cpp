// This code never uses qpdf's old smart pointer; saying so keeps its headers
// from warning about the transition away from it.
#define POINTERHOLDER_TRANSITION 4

#include "pdf/pdf_joiner.h"

#include <QFile>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace divuzez {

bool join_pdf_files(const QStringList& parts, const QString& output, QString* error) {
    try {
        // qpdf keeps the file names it is given and reads them later (the
        // writer opens its file on write()), so the encoded names outlive
        // the objects that use them.
        std::vector<QByteArray> names;
        // The parts stay open until the joined file is written: its pages
        // are copied from them as it is written.
        std::vector<std::unique_ptr<QPDF>> sources;
        QPDF joined;
        joined.emptyPDF();
        QPDFPageDocumentHelper pages(joined);
        for (const QString& part : parts) {
            auto source = std::make_unique<QPDF>();
            names.push_back(QFile::encodeName(part));
            source->processFile(names.back().constData());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages())
                pages.addPage(page, false);
            sources.push_back(std::move(source));
        }
        const QByteArray output_name = QFile::encodeName(output);
        QPDFWriter writer(joined, output_name.constData());
        writer.setStreamDataMode(qpdf_s_compress);
        writer.write();
        return true;
    } catch (const std::exception& e) {
        *error = QStringLiteral("cannot join the printed parts: %1")
                     .arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace divuzez
