#pragma once

// Shared entry point of every test executable: each test process works in a
// private, temporary home folder so that nothing a test writes can reach the
// real user's files.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cstdlib>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#define DZ_TEST_APPLICATION QApplication
#else
#include <QGuiApplication>
#define DZ_TEST_APPLICATION QGuiApplication
#endif

namespace divuzez::test {

// Points HOME and the XDG folders at a fresh temporary folder. Must run before
// any storage, logger or configuration object exists.
inline QString isolate_environment() {
    static QTemporaryDir home(QDir::tempPath() + "/divuzez-test-XXXXXX");
    const QString root = home.path();
    const auto set = [&](const char* name, const QString& sub) {
        const QString dir = sub.isEmpty() ? root : root + "/" + sub;
        QDir().mkpath(dir);
        qputenv(name, QFile::encodeName(dir));
        return dir;
    };
    set("HOME", QString());
    set("XDG_CONFIG_HOME", ".config");
    set("XDG_DATA_HOME", ".local/share");
    set("XDG_CACHE_HOME", ".cache");
    const QString runtime = set("XDG_RUNTIME_DIR", ".runtime");
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return root;
}

// Folder of the repository's test fixtures (set by CTest).
inline QString fixtures_dir() {
    return qEnvironmentVariable("DIVUZEZ_FIXTURES_DIR");
}

} // namespace divuzez::test

#define DZ_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char** argv) {                                                              \
        divuzez::test::isolate_environment();                                                      \
        DZ_TEST_APPLICATION app(argc, argv);                                                       \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
