// divuzez-cli-pdf HTML [HTML...] PDF LEFT TOP RIGHT BOTTOM
//
// Prints report pages, in order, into one A4 portrait PDF with the given
// margins in millimetres; each HTML file starts a new page. The application
// and divuzez-cli start it for a PDF report, so that neither loads the web
// engine itself and both start without its cost. Exit code 0 when the PDF
// was written; otherwise 1 with the reason as the last line on stderr.

#include "cli/pdf_helper/headless_gui.h"
#include "pdf/pdf_printing.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <cstdio>

int main(int argc, char** argv) {
    divuzez::cli::prepare_headless_gui();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    constexpr qsizetype TRAILING = 5; // PDF and four margins
    QList<double> margins;
    for (const QString& text : args.mid(args.size() - 4)) {
        bool ok = false;
        margins << text.toDouble(&ok);
        if (!ok)
            margins.clear();
    }
    if (args.size() <= TRAILING || margins.size() != 4) {
        std::fputs("usage: divuzez-cli-pdf HTML [HTML...] PDF LEFT TOP RIGHT BOTTOM "
                   "(millimetres)\n",
                   stderr);
        return 2;
    }
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(margins[0], margins[1], margins[2], margins[3]),
                             QPageLayout::Millimeter);
    const QStringList html_paths = args.first(args.size() - TRAILING);
    const QString pdf_path = args[args.size() - TRAILING];
    QString error;
    if (!divuzez::print_with_web_engine()(html_paths, pdf_path, layout, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
