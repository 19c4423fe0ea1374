/*
 * Draws a plain red widget through ThumbnailGenerator, decodes the returned base64 text back into
 * an image and samples its pixels. The tests cover how a view is fitted into the 300 by 200
 * picture, the grey placeholder used when there is nothing to draw, and the null image or false
 * result given for text that holds no picture. Many results pass through base64_to_image, so a
 * change there can fail tests that are about drawing or encoding.
 */
#include "support/test_env.h"

#include "ui/projects/thumbnail_generator.h"

#include <QDir>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>

using namespace divuzez;

namespace {

// A plain red widget standing in for the zones view.
std::unique_ptr<QWidget> red_widget(int width, int height) {
    auto widget = std::make_unique<QWidget>();
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->resize(width, height);
    return widget;
}

// Leaves a margin around pure red, so scaling or colour conversion may shift a channel a little.
// The white check has no margin, because the bands must be exactly white.
bool is_red(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool is_white(QRgb pixel) {
    return qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
}

} // namespace

class TestThumbnailGenerator : public QObject {
    Q_OBJECT

private slots:
    void widget_that_matches_the_aspect_fills_the_picture();
    void wider_widget_is_centred_between_white_bands();
    void missing_or_unsized_view_gives_placeholder();
    void decoding_refuses_bad_text_data();
    void decoding_refuses_bad_text();
    void encoding_round_trips();
    void saves_png_file_creating_its_folder();
};

void TestThumbnailGenerator::widget_that_matches_the_aspect_fills_the_picture() {
    const ThumbnailGenerator generator;
    const auto view = red_widget(600, 400);
    const QImage image = generator.base64_to_image(generator.generate_from_zones_view(view.get()));
    QCOMPARE(image.size(), QSize(300, 200));
    // 600 by 400 halves exactly to 300 by 200. Two points lie one pixel inside opposite corners,
    // so a band two pixels wide on any side would be hit by one of them.
    for (const QPoint p : {QPoint(1, 1), QPoint(298, 198), QPoint(150, 100)}) {
        QVERIFY2(is_red(image.pixel(p)), qPrintable(QString::number(image.pixel(p), 16)));
    }
}

void TestThumbnailGenerator::wider_widget_is_centred_between_white_bands() {
    const ThumbnailGenerator generator;
    const auto view = red_widget(600, 200);
    const QImage image = generator.base64_to_image(generator.generate_from_zones_view(view.get()));
    QCOMPARE(image.size(), QSize(300, 200));
    // 600 by 200 shrinks to 300 by 100, which leaves 50 white rows above and below and red in rows
    // 50 to 149. The samples keep about two rows away from each edge, where smoothing could mix
    // the colours.
    QVERIFY(is_white(image.pixel(150, 10)));
    QVERIFY(is_white(image.pixel(150, 48)));
    QVERIFY(is_red(image.pixel(150, 52)));
    QVERIFY(is_red(image.pixel(150, 147)));
    QVERIFY(is_white(image.pixel(150, 152)));
    QVERIFY(is_white(image.pixel(150, 190)));
}

void TestThumbnailGenerator::missing_or_unsized_view_gives_placeholder() {
    const ThumbnailGenerator generator;
    QWidget never_laid_out;
    never_laid_out.resize(0, 0);
    // The cast gives both entries one type, which the braced list needs.
    for (QWidget* view : {static_cast<QWidget*>(nullptr), &never_laid_out}) {
        const QImage image = generator.base64_to_image(generator.generate_from_zones_view(view));
        QCOMPARE(image.size(), QSize(300, 200));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(240, 240, 240));
    }
    const QImage placeholder = generator.base64_to_image(generator.generate_placeholder());
    QCOMPARE(placeholder.size(), QSize(300, 200));
    QCOMPARE(QColor(placeholder.pixel(0, 0)), QColor(240, 240, 240));
}

void TestThumbnailGenerator::decoding_refuses_bad_text_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not base64") << "***not base64***";
    QTest::newRow("base64 of text") << QString::fromLatin1(QByteArray("hello").toBase64());
    // 40 base64 characters carry 30 bytes, too few for any pixels: a PNG's signature and header
    // chunk alone take 33.
    QTest::newRow("truncated png") << ThumbnailGenerator().generate_placeholder().left(40);
}

void TestThumbnailGenerator::decoding_refuses_bad_text() {
    QFETCH(QString, text);
    QVERIFY(ThumbnailGenerator().base64_to_image(text).isNull());
}

void TestThumbnailGenerator::encoding_round_trips() {
    const ThumbnailGenerator generator;
    // A size other than 300 by 200 shows that encoding does not rescale the image.
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    const QString text = generator.image_to_base64(image);
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains('\n'));
    const QImage back = generator.base64_to_image(text);
    QCOMPARE(back.size(), QSize(7, 5));
    QCOMPARE(QColor(back.pixel(3, 2)), QColor(10, 20, 30));
    QVERIFY(generator.image_to_base64(QImage()).isEmpty());
}

void TestThumbnailGenerator::saves_png_file_creating_its_folder() {
    const ThumbnailGenerator generator;
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/deeper/thumb.png");
    QVERIFY(generator.save_thumbnail_to_file(generator.generate_placeholder(), path));
    QImage written(path, "PNG");
    QCOMPARE(written.size(), QSize(300, 200));
    QVERIFY(!generator.save_thumbnail_to_file("garbage", dir.filePath("bad.png")));
    QVERIFY(!QFile::exists(dir.filePath("bad.png")));
}

DZ_TEST_MAIN(TestThumbnailGenerator)
#include "tst_thumbnail_generator.moc"
