// `cmake --install` into a fresh prefix: the desktop integration lands where
// desktops look for it, and the installed programs find their data files
// relative to their own location, as the build tree's programs do.

#include "support/test_env.h"

#include <QProcess>

namespace {

// Shared base name of the menu entry, the metadata and the icons; installing any of them under
// another name fails its row.
const char* const APP_ID = "com.dodedoror.Divuzez";

// Starts `program` with `home` as its home folder; the caller waits for it.
void start_in_home(QProcess& process, const QString& program, const QStringList& args,
                   const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program then works in the temporary home, not in the folder of whoever runs the tests.
    // The rest of the environment is kept, and the change has to come before start() to take
    // effect.
    env.insert("HOME", home.path());
    process.setProcessEnvironment(env);
    process.start(program, args);
}

} // namespace

class TestInstalledTree : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // Set in initTestCase(), which Qt Test runs before the other slots and their _data functions,
    // so table rows can already build paths from it.
    QString prefix_;

private slots:
    void initTestCase() {
        prefix_ = root_.filePath("prefix");
        QProcess install;
        // One installation from the finished build tree serves all the tests. If it fails, Qt Test
        // skips the remaining slots.
        install.start(DIVUZEZ_CMAKE_COMMAND, {"--install", DIVUZEZ_BUILD_DIR, "--prefix", prefix_});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    }

    void installs_desktop_integration_data() {
        QTest::addColumn<QString>("path");
        // As a QString, the id can be joined to string literals with +, which two plain char
        // pointers don't allow.
        const QString id = APP_ID;
        QTest::newRow("menu entry") << "share/applications/" + id + ".desktop";
        QTest::newRow("metadata") << "share/metainfo/" + id + ".metainfo.xml";
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/" + id + ".svg";
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString dir = QStringLiteral("%1x%1").arg(size);
            QTest::newRow(qPrintable("icon " + dir))
                << "share/icons/hicolor/" + dir + "/apps/" + id + ".png";
        }
        QTest::newRow("divuzez page") << "share/man/man1/divuzez.1.gz";
        QTest::newRow("divuzez-cli page") << "share/man/man1/divuzez-cli.1.gz";
        QTest::newRow("shipped configuration") << "share/divuzez/config/config.json";
    }
    void installs_desktop_integration() {
        QFETCH(QString, path);
        // QFileInfo gives size 0 for a file that doesn't exist, so this catches missing files as
        // well as empty ones.
        QVERIFY2(QFileInfo(prefix_ + "/" + path).size() > 0, qPrintable(path));
    }

    // Looks in the folder that receives config.json, so installing that folder with a local
    // user_config.json in it would fail here.
    void no_user_configuration_is_installed() {
        QVERIFY(!QFileInfo::exists(prefix_ + "/share/divuzez/config/user_config.json"));
    }

    void icons_have_their_folders_size_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 48, 256})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void icons_have_their_folders_size() {
        QFETCH(int, size);
        // The one size argument fills both %2 places. An icon that can't be loaded gives a null
        // image of size 0 by 0, so it fails the comparison too.
        const QImage icon(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                              .arg(prefix_)
                              .arg(size)
                              .arg(APP_ID));
        QCOMPARE(icon.size(), QSize(size, size));
    }

    // A layout with a shipped speaker profile: the program seeds the user's
    // profile library from its data files, found beside its own folder.
    void programs_find_their_data_files_data() {
        QTest::addColumn<QString>("program");
        // The build tree's program is expected in the same folder as this test's own executable.
        QTest::newRow("build tree") << QCoreApplication::applicationDirPath() + "/divuzez-cli";
        QTest::newRow("installed tree") << prefix_ + "/bin/divuzez-cli";
    }
    void programs_find_their_data_files() {
        QFETCH(QString, program);
        // Each row starts with an empty home, so the profile found at the end can only come from
        // this run. It is declared before the process and so outlives it.
        QTemporaryDir home;
        QProcess process;
        // The profile is asked for as "Generic_Ceiling 4", but its file is named
        // Generic_Ceiling_4.json, with an underscore for the space.
        start_in_home(process, program,
                      {"layout",
                       divuzez::test::fixtures_dir() + "/coverage/restaurant_hex_project.json",
                       "--zone", "1800000001", "--profile", "Generic_Ceiling 4"},
                      home);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QVERIFY(
            QFileInfo::exists(home.filePath(".Zariduvi/speaker_profiles/Generic_Ceiling_4.json")));
    }

    // The sample project and its floor plan are data files as well.
    void programs_find_the_sample_project_data() { programs_find_their_data_files_data(); }
    void programs_find_the_sample_project() {
        QFETCH(QString, program);
        QTemporaryDir home;
        QProcess process;
        start_in_home(process, program, {"sample", "--write"}, home);
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        // The command's whole standard output, less the line end, is taken as the project's id. It
        // names both the project file and its _assets folder, so any other text printed there
        // would break the paths below.
        const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        QVERIFY(QFileInfo::exists(home.filePath(".Zariduvi/projects/" + id + ".json")));
        const QStringList plans =
            QDir(home.filePath(".Zariduvi/projects/" + id + "_assets")).entryList({"background*"});
        // QCOMPARE leaves the slot on a mismatch, so first() is never called on an empty list. The
        // width check then proves that the plan can be read as an image.
        QCOMPARE(plans.size(), 1);
        QVERIFY(
            QImage(home.filePath(".Zariduvi/projects/" + id + "_assets/" + plans.first())).width() >
            0);
    }
};

DZ_TEST_MAIN(TestInstalledTree)
#include "tst_installed_tree.moc"
