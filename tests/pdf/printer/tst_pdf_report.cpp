/*
 * Turns sample reports into PDF files and inspects the result on disk. Most tests hand
 * PDFReportFormatter a printer, either the web engine or a stub that fails, and look at the
 * returned result, the error text and the files left in a temporary folder of their own.
 * Successful output is judged from outside, by rendering it with pdftoppm or reading its text with
 * pdftotext. Failing runs must leave an existing PDF as it was and no temporary files beside it.
 */
#include "core/reports/pdf_printer_process.h"
#include "core/reports/report_test_data.h"
#include "core/support/atomic_file.h"
#include "pdf/html_to_pdf_converter.h"
#include "pdf/pdf_printing.h"
#include "support/test_env.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>

using namespace divuzez;

namespace {

// Renders the first page at 72 dpi (1 px = 1 pt) with pdftoppm; a null image
// when the file does not open.
QImage render_first_page(const QString& pdf, const QString& out_stem) {
    QProcess process;
    // With -singlefile the tool writes out_stem plus .png and adds no page number, which is the
    // name loaded below.
    process.start("pdftoppm",
                  {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, out_stem});
    // Also false when the program could not be started, so that case yields a null image too.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(out_stem + ".png");
}

// The leftmost column holding a pixel that is not near white.
int leftmost_ink(const QImage& image) {
    // Columns are the outer loop, so the first dark pixel found has the smallest x.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 235)
                return x;
        }
    }
    // A blank page gives -1, which is far enough from either tested margin to fail the comparison.
    return -1;
}

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; a skip here skips every test of the class, including those that
    // do not render a page.
    void initTestCase() {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm is not installed");
    }

    void margins_data() {
        QTest::addColumn<int>("margin_mm");
        QTest::newRow("default 20 mm") << 20;
        QTest::newRow("10 mm") << 10;
    }
    void margins() {
        QFETCH(int, margin_mm);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("out.pdf");
        ReportConfig config;
        config.page_margins = margin_mm;
        const auto result = PDFReportFormatter(print_with_web_engine())
                                .generate(test::sample_report(), pdf, config);
        QVERIFY2(result.success, qPrintable(result.error_message.value_or("")));
        QCOMPARE(*result.file_path, pdf);
        // The intermediate HTML is written next to the target and must be gone after a successful
        // run.
        QVERIFY(!QFile::exists(pdf + ".temp.html"));
        QVERIFY(test::read_text(pdf).startsWith("%PDF"));

        const QImage page = render_first_page(pdf, dir.filePath("page"));
        QVERIFY(!page.isNull());
        // A4 at 72 dpi: 595 x 842 points, give or take rounding.
        QVERIFY(qAbs(page.width() - 595) <= 1 && qAbs(page.height() - 842) <= 1);
        // Millimetres to points, which are also pixels at 72 dpi: 20 mm gives about 56.7 and 10 mm
        // about 28.3.
        const double margin_pt = margin_mm * 72.0 / 25.4;
        // Relies on the report having something printed right at the left edge of its content
        // area. The 2 px tolerance covers rounding and glyph side bearings.
        QVERIFY2(qAbs(leftmost_ink(page) - margin_pt) <= 2.0,
                 qPrintable(QString::number(leftmost_ink(page))));
    }

    void unwritable_target_fails_without_leftovers() {
        QTemporaryDir dir;
        // A plain file where the target path needs a folder makes every write below it fail,
        // whatever rights the user running the test has.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto result = PDFReportFormatter(print_with_web_engine())
                                .generate(test::sample_report(), dir.filePath("file/out.pdf"));
        QVERIFY(!result.success);
        // The prefix shows that the run stopped at the HTML step, before anything was printed.
        QVERIFY(result.error_message->startsWith("Failed to generate HTML for PDF conversion: "));
        // The one file left is the blocker itself.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
    }

    void failed_conversion_keeps_the_old_file() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("out.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Calls the conversion step directly with a page that does not exist, so the failure comes
        // from the printer and not from building the HTML.
        QVERIFY(!PDFReportFormatter(print_with_web_engine())
                     .convert_html_to_pdf({dir.filePath("missing.html")}, pdf, ReportConfig()));
        QCOMPARE(test::read_text(pdf), "old");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    void full_disk_keeps_the_old_file() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("out.pdf");
        // Must come before the fault is set up, or this write could fail as well.
        QVERIFY(atomic_file::write(pdf, "old"));
        const atomic_file::InjectedWriteFault full(FileWriteResult::Step::Write, ENOSPC, "out.pdf");
        const auto result =
            PDFReportFormatter(print_with_web_engine()).generate(test::sample_report(), pdf);
        QVERIFY(!result.success);
        // The message names the conversion step, so the HTML was written and only the PDF hit the
        // fault. ENOSPC is reported in words, with the full target path.
        QCOMPARE(*result.error_message,
                 QStringLiteral("Failed to convert HTML to PDF: the disk is full (%1)").arg(pdf));
        QCOMPARE(test::read_text(pdf), "old");
        // Hidden files are counted too, so a leftover temporary file with a leading dot would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void conversion_that_does_not_finish_in_time_fails() {
        QTemporaryDir dir;
        const QString html = dir.filePath("page.html");
        // A real page is needed here: with a missing one the conversion would fail for another
        // reason than time.
        HTMLReportFormatter().generate(test::sample_report(), html);
        QString error;
        // The second argument is the time limit, set so low that printing cannot finish within it.
        const HtmlToPdfConverter impatient(get_logger("test"), 1);
        QVERIFY(!impatient.convert(
            {html}, dir.filePath("out.pdf"),
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), &error));
        QVERIFY2(error.startsWith("printing did not finish"), qPrintable(error));
        // No partial file may remain, and the conversion that follows starts from an empty target.
        QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
        // The engine is still usable afterwards.
        QVERIFY(PDFReportFormatter(print_with_web_engine())
                    .convert_html_to_pdf({html}, dir.filePath("out.pdf"), ReportConfig()));
    }

    // A report longer than one part is printed in parts and joined: every
    // speaker row is in the one file, and no part is left beside it.
    void long_report_prints_in_parts() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        ReportData data = test::sample_report();
        Json speakers = Json::object();
        // Two full parts and 7 rows more, so a third, short part is needed.
        const int count = 2 * PDFReportFormatter::ROWS_PER_PART + 7;
        for (int i = 0; i < count; ++i) {
            const std::string id = "s-" + std::to_string(i);
            speakers[id] = test::speaker(id.c_str(), i * 10.0, 0);
        }
        data.speaker_layout = Json{{"1", speakers}};
        // Checks the premise first: if the data fitted into fewer parts, the rest of the test
        // would pass without testing any joining.
        QCOMPARE(HTMLReportFormatter()
                     .render_parts(data, ReportConfig(), PDFReportFormatter::ROWS_PER_PART)
                     .size(),
                 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("long.pdf");
        const auto result = PDFReportFormatter(print_with_web_engine()).generate(data, pdf);
        QVERIFY2(result.success, qPrintable(result.error_message.value_or("")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"long.pdf"});
        QProcess text;
        // The final "-" sends the text to standard output, and -layout keeps the cells of a table
        // row on one line, which the pattern below depends on.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(60000) && text.exitCode() == 0);
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(words.contains("Speaker Placement Report"));
        // Takes the first row, the first row of the second part and the last row, so numbering
        // must run on across parts. Rows count from 1 although the ids start at 0. The space
        // required after the number keeps "Speaker 1" from matching "Speaker 10".
        for (const int number : {1, PDFReportFormatter::ROWS_PER_PART + 1, count})
            QVERIFY2(words.contains(
                         QRegularExpression(QString("(^|\\n)\\s*%1\\s+Speaker %1\\s").arg(number))),
                     qPrintable(QString::number(number)));
        QVERIFY(words.contains("Project Summary", Qt::CaseInsensitive));
    }

    // The helper program's reason, the last line of its error output, comes
    // back to the program that started it.
    void helper_reason_reaches_the_caller() {
        QTemporaryDir dir;
        QString error;
        // Calls the printing function itself, without the formatter, so the error arrives with no
        // prefix. The exact comparison below also rules out extra lines from the helper's output.
        QVERIFY(!print_in_helper_process()(
            {dir.filePath("missing.html")}, dir.filePath("out.pdf"),
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), &error));
        QCOMPARE(error, QString("the report page could not be loaded"));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // Why the printer failed reaches the report's result.
    void failure_reason_reaches_the_result() {
        QTemporaryDir dir;
        // Stands in for a printer: it sets the reason, returns false and writes no file, so no web
        // engine is involved.
        const HtmlToPdf failing = [](const QStringList&, const QString&, const QPageLayout&,
                                     QString* error) {
            *error = "no space left on device";
            return false;
        };
        const auto result =
            PDFReportFormatter(failing).generate(test::sample_report(), dir.filePath("out.pdf"));
        QVERIFY(!result.success);
        // The formatter puts its own prefix in front and passes the printer's reason on unchanged.
        QCOMPARE(*result.error_message,
                 QString("Failed to convert HTML to PDF: no space left on device"));
        // The intermediate HTML has to be removed on this path as well, not only after success.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

DZ_TEST_MAIN(TestPdfReport)
#include "tst_pdf_report.moc"
