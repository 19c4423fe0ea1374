#include "support/test_env.h"
#include "ui/shell/startup_preload.h"

#include <QFontDatabase>
#include <QLabel>
#include <QtTest>

using namespace divuzez;

class TestStartupPreload : public QObject {
    Q_OBJECT
private slots:
    // Once wait_for_fonts() returns, text can be measured on this thread
    // while the worker may still be loading the image plugins.
    void fonts_are_ready_and_widgets_build_alongside_the_worker() {
        StartupPreload preload;
        preload.wait_for_fonts();
        QVERIFY(!QFontDatabase::families().isEmpty());
        QLabel label(QStringLiteral("Projects"));
        label.setStyleSheet(QStringLiteral("font-family: \"Arial\"; font-size: 18px;"));
        QVERIFY(label.sizeHint().height() >= 18);
    }

    // A start that fails before the window (or quits at once) destroys the
    // preload unawaited; it must finish its work and not touch a dead
    // application.
    void ending_without_waiting_is_safe() {
        for (int i = 0; i < 3; ++i) {
            StartupPreload preload;
        }
        StartupPreload preload;
        preload.wait_for_fonts();
        preload.wait_for_fonts();
    }
};

DZ_TEST_MAIN(TestStartupPreload)
#include "tst_startup_preload.moc"
