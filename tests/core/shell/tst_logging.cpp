/*
 * Runs the logging setup on throwaway application folders and checks the lines, files and folders
 * it leaves behind. Two tests format a single message in memory; the others call setup_logging on
 * a QTemporaryDir, and those that check written text log through named loggers and read today's
 * file back. The root sink is shared by the whole process, so a new setup_logging call replaces
 * the state of the test before it. Each of these tests therefore has to set up its own folder
 * before it logs.
 */
#include "core/shell/log_format.h"
#include "core/shell/logging_setup.h"
#include "support/test_env.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace divuzez;

namespace {

// The name uses the local date at the moment of the call, for example app_20250108.log on 8
// January 2025, so it must be asked for on the same day as the setup.
QString today_log(const QString& app_dir) {
    return app_dir + "/logs/app_" + QDate::currentDate().toString("yyyyMMdd") + ".log";
}

QString read_text(const QString& path) {
    // Lines may still sit in the sink's buffer; without the flush this second handle on the file
    // could miss them.
    root_sink()->flush();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// WriteOnly creates the file, or empties an existing one. The callers only need the name to be
// there, so nothing is written.
void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

class TestLogging : public QObject {
    Q_OBJECT
private slots:
    // The level travels as an int, which QFETCH handles without a metatype declaration, and is
    // cast back in the test. spdlog's own level names are lower case, so the capitals have to come
    // from the project's formatter.
    void level_names_upper_case_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("line");
        QTest::newRow("debug") << int(spdlog::level::debug) << "DEBUG - hello\n";
        QTest::newRow("info") << int(spdlog::level::info) << "INFO - hello\n";
        QTest::newRow("warning") << int(spdlog::level::warn) << "WARNING - hello\n";
        QTest::newRow("error") << int(spdlog::level::err) << "ERROR - hello\n";
        QTest::newRow("critical") << int(spdlog::level::critical) << "CRITICAL - hello\n";
    }
    void level_names_upper_case() {
        QFETCH(int, level);
        QFETCH(QString, line);
        const auto formatter = log_format::make_formatter(log_format::CONSOLE_PATTERN);
        const spdlog::details::log_msg msg("storage", spdlog::level::level_enum(level), "hello");
        spdlog::memory_buf_t out;
        formatter->format(msg, out);
        // The buffer is not NUL-terminated, so its size has to be passed along.
        QCOMPARE(QString::fromUtf8(out.data(), qsizetype(out.size())), line);
    }

    void detailed_format_shows_source_place() {
        const auto formatter = log_format::make_formatter(log_format::DETAILED_PATTERN);
        // The full path goes in, but only the base name storage.cpp may come out in the brackets.
        const spdlog::details::log_msg msg(spdlog::source_loc{"/src/core/storage.cpp", 42, "f"},
                                           "storage", spdlog::level::debug, "hello");
        spdlog::memory_buf_t out;
        formatter->format(msg, out);
        const QString line = QString::fromUtf8(out.data(), qsizetype(out.size()));
        // The message carries the current time, so the stamp can only be matched by its shape:
        // three digits of milliseconds after a comma.
        static const QRegularExpression pattern(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} - storage - DEBUG - "
            "\\[storage\\.cpp:42\\] - hello\\n$");
        QVERIFY2(pattern.match(line).hasMatch(), qPrintable(line));
    }

    void file_lines_use_file_format() {
        QTemporaryDir app_dir;
        QVERIFY(setup_logging(app_dir.path()));
        const Logger log = get_logger("storage");
        LOG_INFO(log, "Storage initialized at: {}", "/x");
        // Setup ran without debug mode, so this line must be missing from the file; the last check
        // looks for it.
        LOG_DEBUG(log, "not written below INFO");
        LOG_WARNING(log, "careful");
        LOG_ERROR(log, "broken");
        LOG_CRITICAL(log, "fatal");

        const QString text = read_text(today_log(app_dir.path()));
        // The separator follows the seconds directly, so a line in the detailed format with
        // milliseconds would not match.
        const QString stamp = "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d - ";
        for (const QString& expected :
             {QString("INFO - root - Logging system initialized successfully$"),
              QString("INFO - storage - Storage initialized at: /x$"),
              QString("WARNING - storage - careful$"), QString("ERROR - storage - broken$"),
              QString("CRITICAL - storage - fatal$")}) {
            // With the multiline option ^ and $ match at every line, so each expected text must
            // fill one whole line of the file, wherever it stands.
            const QRegularExpression line(stamp + expected, QRegularExpression::MultilineOption);
            QVERIFY2(line.match(text).hasMatch(), qPrintable(expected + "\n" + text));
        }
        QVERIFY(!text.contains("not written"));
    }

    void debug_mode_writes_debug_lines() {
        QTemporaryDir app_dir;
        QVERIFY(setup_logging(app_dir.path(), /*debug_mode=*/true));
        LOG_DEBUG(get_logger("storage"), "detail line");
        QVERIFY(read_text(today_log(app_dir.path())).contains(" - DEBUG - storage - detail line"));
        // A second setup in the same process has to bring the level back to INFO. The first debug
        // line stays in the file, which is why the next one uses a different text.
        QVERIFY(setup_logging(app_dir.path()));
        LOG_DEBUG(get_logger("storage"), "dropped line");
        QVERIFY(!read_text(today_log(app_dir.path())).contains("dropped line"));
    }

    void same_day_runs_append_to_one_file() {
        QTemporaryDir app_dir;
        QVERIFY(QDir(app_dir.path()).mkpath("logs"));
        // Stands for the log of an earlier run on the same day; it is closed before setup opens
        // the same path.
        QFile earlier(today_log(app_dir.path()));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
        earlier.close();

        QVERIFY(setup_logging(app_dir.path()));
        QVERIFY(setup_logging(app_dir.path()));
        const QString text = read_text(today_log(app_dir.path()));
        QVERIFY(text.startsWith("earlier run\n"));
        // One startup line per setup: two show that the second call neither truncated the file nor
        // wrote its line twice.
        QCOMPARE(text.count("Logging system initialized successfully"), 2);
        QCOMPARE(QDir(app_dir.path() + "/logs").entryList(QDir::Files).size(), 1);
    }

    // Eight old logs go in, days 1 to 8, and setup adds today's. Day 1 is removed, while days 2 to
    // 8 stay beside the new file.
    void retention_keeps_newest_seven() {
        QTemporaryDir app_dir;
        const QString logs = app_dir.path() + "/logs";
        QVERIFY(QDir().mkpath(logs));
        for (int day = 1; day <= 8; ++day)
            touch(QString("%1/app_2025010%2.log").arg(logs).arg(day));
        // A file without the log name pattern must survive and must not count towards the seven.
        touch(logs + "/notes.txt");

        QVERIFY(setup_logging(app_dir.path()));

        QStringList expected;
        for (int day = 2; day <= 8; ++day)
            expected << QString("app_2025010%1.log").arg(day);
        expected << QFileInfo(today_log(app_dir.path())).fileName() << "notes.txt";
        // Sorted by name like the folder listing, so the position of today's file does not matter.
        expected.sort();
        QCOMPARE(QDir(logs).entryList(QDir::Files, QDir::Name), expected);
    }

    void unopenable_log_file_falls_back_to_console() {
        QTemporaryDir app_dir;
        // A folder in place of today's file cannot be opened for writing.
        QVERIFY(QDir().mkpath(today_log(app_dir.path())));
        const Logger log = setup_logging(app_dir.path());
        QVERIFY(log);
        // A single sink is left, the console, and setup still returns a usable logger.
        QCOMPARE(root_sink()->sinks().size(), size_t(1));
        LOG_WARNING(get_logger("storage"), "still logged to the console");
    }

    void log_folder_that_cannot_be_created_fails() {
        QTemporaryDir app_dir;
        // A plain file with the folder's name keeps the folder from being created.
        touch(app_dir.path() + "/logs");
        QString error;
        QVERIFY(!setup_logging(app_dir.path(), false, &error));
        QVERIFY2(error.contains("logs"), qPrintable(error));
    }
};

DZ_TEST_MAIN(TestLogging)
#include "tst_logging.moc"
