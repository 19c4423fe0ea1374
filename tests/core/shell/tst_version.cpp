/*
 * Checks how a version string is joined from its parts and which version and application names the
 * build reports.
 */
#include "core/shell/version.h"
#include "support/test_env.h"

using namespace divuzez;

class TestVersion : public QObject {
    Q_OBJECT
private slots:
    // Three parts are joined by dots and a non-empty fourth follows a hyphen. Fewer than three
    // give the fallback, and parts after the fourth are dropped: 1, 2, 3, rc1, build7 gives
    // 1.2.3-rc1.
    void version_string_from_parts_data() {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with label") << QStringList{"0", "9", "3", "beta"} << "0.9.3-beta";
        QTest::newRow("empty label") << QStringList{"0", "9", "3", ""} << "0.9.3";
        QTest::newRow("three parts") << QStringList{"0", "9", "3"} << "0.9.3";
        QTest::newRow("two parts use fallback") << QStringList{"0", "9"} << "fallback";
        QTest::newRow("no parts use fallback") << QStringList{} << "fallback";
        QTest::newRow("extra parts ignored")
            << QStringList{"1", "2", "3", "rc1", "build7"} << "1.2.3-rc1";
    }
    void version_string_from_parts() {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        QCOMPARE(version_string_from(parts, "fallback"), expected);
    }

    // The version here is a literal, so it must be changed together with the build's version.
    void build_version() {
        QCOMPARE(get_version_string(), QString("0.9.3-beta"));
        QCOMPARE(QString(APP_NAME), QString("Divuzez"));
        QCOMPARE(QString(APP_ORGANIZATION), QString("Dodedoror"));
        QVERIFY(!QString(APP_DOMAIN).isEmpty());
    }
};

DZ_TEST_MAIN(TestVersion)
#include "tst_version.moc"
