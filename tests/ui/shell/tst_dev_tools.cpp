/*
 * Checks the debug console that DevTools adds to a main window: how it is docked, which log lines
 * reach it, and that its log output goes away with the window. Each test first points
 * setup_logging() at its own temporary directory and only then builds DevTools. From there a log
 * line passes through the shared root sink to the outputs attached to it, so the tests compare the
 * console's text with the dated log file.
 */
#include "core/shell/logging_setup.h"
#include "support/test_env.h"
#include "ui/shell/dev_tools.h"

#include <QDate>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace divuzez;

class TestDevTools : public QObject {
    Q_OBJECT
private slots:
    void debug_console_docked_at_bottom() {
        QTemporaryDir app_dir;
        QVERIFY(setup_logging(app_dir.path()));
        QMainWindow window;
        auto* tools = new DevTools(&window, nullptr);
        window.show();

        QDockWidget* dock = tools->debug_console();
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(), QString("Debug Console"));
        QCOMPARE(window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QVERIFY(dock->features().testFlag(QDockWidget::DockWidgetMovable));
        QVERIFY(dock->features().testFlag(QDockWidget::DockWidgetFloatable));
        QVERIFY(!dock->features().testFlag(QDockWidget::DockWidgetClosable));
        // isVisible() is true only if the window around the dock is shown too, hence the show()
        // call before these checks.
        QVERIFY(dock->isVisible());
        auto* tabs = qobject_cast<QTabWidget*>(dock->widget());
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QString("Logs"));
        QCOMPARE(tabs->widget(0), tools->log_view());
        QVERIFY(tools->log_view()->isReadOnly());
        QVERIFY(tools->log_view()->toPlainText().contains("Enhanced logging enabled"));

        // The missing close button does not stop code from hiding the dock, so show() has to bring
        // it back.
        dock->hide();
        tools->show();
        QVERIFY(dock->isVisible());
    }

    void debug_lines_reach_console_not_file() {
        QTemporaryDir app_dir;
        QVERIFY(setup_logging(app_dir.path()));
        QMainWindow window;
        auto* tools = new DevTools(&window, nullptr);

        const Logger log = get_logger("storage");
        LOG_DEBUG(log, "only in the console");
        // `line` is computed as __LINE__ - 1, so its declaration must directly follow this log
        // call; a line put between the two would break the match below.
        LOG_INFO(log, "in both");
        const int line = __LINE__ - 1;

        const QStringList paragraphs = tools->log_view()->toPlainText().split('\n');
        QVERIFY(paragraphs.filter("only in the console").size() == 1);
        // value(0) gives an empty string when no line matched, so the check below fails with a
        // message instead of an index error.
        const QString info = paragraphs.filter("in both").value(0);
        const QRegularExpression detailed(
            QString("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - storage - INFO - "
                    "\\[tst_dev_tools\\.cpp:%1\\] - in both$")
                .arg(line));
        QVERIFY2(detailed.match(info).hasMatch(), qPrintable(info));

        // Output may still sit in a buffer; without the flush the file could be read before the
        // lines arrive.
        root_sink()->flush();
        QFile file(app_dir.path() + "/logs/app_" + QDate::currentDate().toString("yyyyMMdd") +
                   ".log");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(!text.contains("only in the console"));
        QVERIFY(text.contains("] - in both"));
    }

    void console_output_removed_with_window() {
        QTemporaryDir app_dir;
        QVERIFY(setup_logging(app_dir.path()));
        // Counted after setup_logging(), so the difference of one below is due to DevTools alone.
        const size_t outputs = root_sink()->sinks().size();
        {
            QMainWindow window;
            new DevTools(&window, nullptr);
            QCOMPARE(root_sink()->sinks().size(), outputs + 1);
        }
        QCOMPARE(root_sink()->sinks().size(), outputs);
        // Nothing is compared here: the call must simply return, with no output left that writes
        // to the destroyed log view.
        LOG_INFO(get_logger("storage"), "after the window is gone");
    }
};

DZ_TEST_MAIN(TestDevTools)
#include "tst_dev_tools.moc"
