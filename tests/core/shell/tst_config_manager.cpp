/*
 * Exercises ConfigManager against real files in temporary folders. Defaults are overlaid by
 * config.json and then by user_config.json, values are read and changed by dotted path or by
 * section and key, and changes are saved to the user file. Most tests therefore check twice, once
 * in memory through get or config and once on disk through read_json or file_bytes. Broken input,
 * refused writes and unwritable folders are staged to show which state survives a failure.
 * Building a manager already writes the user file when there is none, so snapshots of that file
 * are taken after construction.
 */
#include "core/shell/config_defaults.h"
#include "core/shell/config_manager.h"
#include "core/support/app_paths.h"
#include "core/support/atomic_file.h"
#include "support/file_bytes.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

// QVERIFY returns from the function it stands in, hence the void return type. A failed open marks
// the test as failed, but the calling test function carries on.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be read or parsed comes back as null, which differs from the objects the
// tests expect and so fails the comparison.
Json read_json(const QString& path) {
    return json_io::read_file(path).value_or(Json());
}

} // namespace

class TestConfigManager : public QObject {
    Q_OBJECT
private slots:
    void first_run_writes_defaults() {
        QTemporaryDir tmp;
        // Neither folder of this path exists yet, so the manager has to create both levels.
        const QString dir = tmp.path() + "/nested/config";
        ConfigManager config(dir);
        QCOMPARE(config.config(), DEFAULT_CONFIG);
        QCOMPARE(read_json(dir + "/user_config.json"), DEFAULT_CONFIG);
        // The arguments are key, fallback and section. The fallback is false as well, so the
        // comparison with DEFAULT_CONFIG above is what proves the stored defaults.
        QCOMPARE(config.get("dev_mode_enabled", false, "ui"), Json(false));
        std::vector<std::string> sections;
        for (auto it = DEFAULT_CONFIG.begin(); it != DEFAULT_CONFIG.end(); ++it)
            sections.push_back(it.key());
        // Compares the sections in iteration order, so moving one within the defaults fails here
        // even when its contents stay the same.
        QCOMPARE(sections,
                 (std::vector<std::string>{"app", "ui", "dev", "paths", "speaker_defaults",
                                           "zone_defaults", "export", "units"}));
    }

    void files_merge_over_defaults() {
        QTemporaryDir dir;
        // The theme passes through all three layers: "light" by default, "dark" here, "contrast"
        // in the user file, which wins. The width of 1400 is set only here, and the height is set
        // in neither file, so it stays at the default 800.
        write_bytes(dir.filePath("config.json"),
                    "{\"ui\": {\"theme\": \"dark\", \"window\": {\"default_width\": 1400}},"
                    " \"extra\": {\"k\": 1}}");
        write_bytes(dir.filePath("user_config.json"),
                    "{\"ui\": {\"dev_mode_enabled\": true, \"theme\": \"contrast\"}}");
        const QByteArray user_before = file_bytes(dir.filePath("user_config.json"));
        ConfigManager config(dir.path());
        QCOMPARE(config.get("dev_mode_enabled", false, "ui"), Json(true));
        QCOMPARE(config.get("ui.theme"), Json("contrast"));
        QCOMPARE(config.get("ui.window.default_width"), Json(1400));
        QCOMPARE(config.get("ui.window.default_height"), Json(800));
        QCOMPARE(config.get("extra.k"), Json(1));
        // A section unknown to the defaults is appended behind them instead of being dropped.
        QCOMPARE(config.config().rbegin().key(), std::string("extra"));
        // Loading alone must not rewrite an existing user file, not even to fill in defaults.
        QCOMPARE(file_bytes(dir.filePath("user_config.json")), user_before);
    }

    void broken_files_give_defaults_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");
        // 100,000 nested arrays are well-formed JSON, but deep enough to exhaust the stack of a
        // parser that recurses without a limit.
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        // Runs the same kinds of damage through either file. A size of 0 leaves the content as
        // written; a positive size stretches the file to that length.
        for (const QString file : {"config.json", "user_config.json"}) {
            const QByteArray f = file.toUtf8();
            QTest::newRow(f + " empty") << file << QByteArray() << qint64(0);
            QTest::newRow(f + " truncated") << file << QByteArray("{\"ui\": {\"theme\"") << 0LL;
            QTest::newRow(f + " not json") << file << QByteArray("theme = dark") << 0LL;
            QTest::newRow(f + " array") << file << QByteArray("[1, 2]") << 0LL;
            QTest::newRow(f + " string") << file << QByteArray("\"ui\"") << 0LL;
            QTest::newRow(f + " deeply nested") << file << deep << 0LL;
            QTest::newRow(f + " enormous") << file << QByteArray("{") << 300LL * 1024 * 1024;
        }
    }
    void broken_files_give_defaults() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        // Starts from a valid user file with a non-default value. When the row damages
        // config.json, this value must vanish too: one unusable file discards both and leaves the
        // pure defaults. When the row names the user file, the next line overwrites it.
        write_bytes(dir.filePath("user_config.json"), "{\"ui\": {\"dev_mode_enabled\": true}}");
        write_bytes(dir.filePath(file), content);
        if (size > 0) {
            QFile big(dir.filePath(file));
            QVERIFY(big.resize(size)); // sparse: no real disk use
        }
        // The enormous file is not read into memory for comparison; its row checks only the
        // resulting configuration.
        const QByteArray user_before =
            size == 0 ? file_bytes(dir.filePath("user_config.json")) : QByteArray();

        ConfigManager config(dir.path());
        QCOMPARE(config.config(), DEFAULT_CONFIG);
        QCOMPARE(config.get("dev_mode_enabled", false, "ui"), Json(false));
        if (size == 0)
            QCOMPARE(file_bytes(dir.filePath("user_config.json")), user_before);
    }

    // The damaged config.json keeps the valid user file from being applied, so the first save
    // would replace settings that were never loaded. They have to be found byte for byte in the
    // .bak copy, while the new file carries the change.
    void unusable_user_file_is_kept_before_first_save() {
        QTemporaryDir dir;
        write_bytes(dir.filePath("config.json"), "not json");
        write_bytes(dir.filePath("user_config.json"), "{\"ui\": {\"theme\": \"mine\"}}");
        ConfigManager config(dir.path());
        QVERIFY(config.set("ui.language", "de"));
        QCOMPARE(file_bytes(dir.filePath("user_config.json.bak")),
                 QByteArray("{\"ui\": {\"theme\": \"mine\"}}"));
        QCOMPARE(read_json(dir.filePath("user_config.json"))["ui"]["language"], Json("de"));
    }

    // Objects merge key by key and everything else is replaced whole. The rows hold JSON text for
    // the base, the override and the result.
    void deep_merge_rules_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nested objects merge") << "{\"a\":{\"x\":1,\"y\":2}}"
                                              << "{\"a\":{\"y\":3}}"
                                              << "{\"a\":{\"x\":1,\"y\":3}}";
        QTest::newRow("arrays replaced whole") << "{\"a\":[1,2,3]}"
                                               << "{\"a\":[9]}"
                                               << "{\"a\":[9]}";
        QTest::newRow("type may change") << "{\"a\":{\"x\":1}}"
                                         << "{\"a\":5}"
                                         << "{\"a\":5}";
        QTest::newRow("object replaces scalar") << "{\"a\":5}"
                                                << "{\"a\":{\"x\":1}}"
                                                << "{\"a\":{\"x\":1}}";
        // A replaced key keeps its place and a new one goes to the end: b, a merged with c, a
        // gives b, a, c.
        QTest::newRow("new keys after base keys") << "{\"b\":1,\"a\":2}"
                                                  << "{\"c\":3,\"a\":4}"
                                                  << "{\"b\":1,\"a\":4,\"c\":3}";
        QTest::newRow("empty override") << "{\"a\":1}"
                                        << "{}"
                                        << "{\"a\":1}";
    }
    void deep_merge_rules() {
        QFETCH(QString, base);
        QFETCH(QString, over);
        QFETCH(QString, expected);
        const Json merged =
            deep_merge(Json::parse(base.toStdString()), Json::parse(over.toStdString()));
        // Comparing dumped text makes key order count. Parsing and dumping the expected value as
        // well removes differences in spacing.
        QCOMPARE(QString::fromStdString(merged.dump()),
                 QString::fromStdString(Json::parse(expected.toStdString()).dump()));
    }

    // Expected values are JSON text, so strings carry their quotes. "dflt" is the fallback passed
    // to get and marks a lookup that found nothing.
    void get_values_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dotted path") << "ui.window.default_width"
                                     << ""
                                     << "1200";
        QTest::newRow("section key") << "theme"
                                     << "ui"
                                     << "\"light\"";
        // With a section given, the key is taken literally. The dots are not followed, although
        // the same path under ui exists.
        QTest::newRow("section key not split") << "window.default_width"
                                               << "ui"
                                               << "\"dflt\"";
        QTest::newRow("not directly in section") << "default_width"
                                                 << "ui"
                                                 << "\"dflt\"";
        QTest::newRow("missing section") << "theme"
                                         << "nope"
                                         << "\"dflt\"";
        QTest::newRow("missing step") << "ui.nope.x"
                                      << ""
                                      << "\"dflt\"";
        // The theme is a string, so the path cannot continue below it; the fallback is returned
        // instead of an error.
        QTest::newRow("step not an object") << "ui.theme.x"
                                            << ""
                                            << "\"dflt\"";
        QTest::newRow("whole object") << "units"
                                      << ""
                                      << "{\"length\":\"feet\",\"area\":\"square_feet\","
                                         "\"temperature\":\"fahrenheit\"}";
        QTest::newRow("array") << "speaker_defaults.power_taps"
                               << ""
                               << "[5,10,15,30]";
        QTest::newRow("empty key") << ""
                                   << ""
                                   << "\"dflt\"";
    }
    void get_values() {
        QFETCH(QString, key);
        QFETCH(QString, section);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const ConfigManager config(dir.path());
        const Json value = config.get(key.toStdString(), "dflt", section.toStdString());
        QCOMPARE(QString::fromStdString(value.dump()), expected);
        // A null fallback comes back as JSON null. The width sits one level deeper, in ui.window,
        // so looking directly in ui misses it.
        QCOMPARE(config.get("default_width", nullptr, "ui"), Json());
    }

    void set_creates_path_and_saves() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        // Neither a nor a.b exists beforehand; set builds the missing objects on the way down, and
        // in the next line the missing section.
        QVERIFY(config.set("a.b.c", 1));
        QVERIFY(config.set("volume", 7, "audio"));
        QVERIFY(config.set("theme", "dark", "ui"));
        const Json saved = read_json(dir.filePath("user_config.json"));
        QCOMPARE(saved["a"]["b"]["c"], Json(1));
        QCOMPARE(saved["audio"]["volume"], Json(7));
        QCOMPARE(saved["ui"]["theme"], Json("dark"));
        // The shared defaults must not change along with a manager's own configuration, or later
        // managers and resets would start from altered values.
        QCOMPARE(DEFAULT_CONFIG["ui"]["theme"], Json("light"));
        // A second manager on the same folder reads the value from disk, which shows that the save
        // is enough to restore it.
        QCOMPARE(ConfigManager(dir.path()).get("a.b.c"), Json(1));
    }

    void set_on_a_read_only_disk_keeps_file() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        const QByteArray before = file_bytes(dir.filePath("user_config.json"));
        test::LogCapture log;
        // Makes opening a file for writing fail with EROFS while this object is in scope. It comes
        // after the manager, whose constructor has to write the user file undisturbed.
        const atomic_file::InjectedWriteFault read_only(FileWriteResult::Step::Open, EROFS);
        QVERIFY(!config.set("ui.theme", "dark"));
        QVERIFY(log.contains("Read-only file system"));
        QCOMPARE(file_bytes(dir.filePath("user_config.json")), before);
    }

    void set_without_save_keeps_file() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        const QByteArray before = file_bytes(dir.filePath("user_config.json"));
        // With saving off, set succeeds on the change in memory alone, and the file keeps its old
        // bytes.
        QVERIFY(config.set("ui.theme", "dark", {}, /*save=*/false));
        QCOMPARE(config.get("ui.theme"), Json("dark"));
        QCOMPARE(file_bytes(dir.filePath("user_config.json")), before);
    }

    // A value that is not an object is never silently turned into one. The refused calls try to go
    // below the string ui.theme, the boolean flag used as a section, and the number units.length.
    void set_through_non_object_fails() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        QVERIFY(!config.set("ui.theme.x", 1));
        QVERIFY(config.set("flag", true));
        QVERIFY(!config.set("x", 1, "flag"));
        QVERIFY(config.set("length", 1, "units"));
        QVERIFY(!config.set("units.length.y", 1));
        QCOMPARE(config.get("ui.theme"), Json("light"));
        // Only the two accepted changes may show in the file: the defaults plus length = 1 and
        // flag = true.
        Json expected = DEFAULT_CONFIG;
        expected["units"]["length"] = 1;
        expected["flag"] = true;
        QCOMPARE(read_json(dir.filePath("user_config.json")), expected);
    }

    void config_written_as_utf8() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        QVERIFY(config.set("app.name", "Caf\xc3\xa9"));
        const QByteArray text = file_bytes(dir.filePath("user_config.json"));
        QVERIFY(text.contains("\"name\": \"Caf\xc3\xa9\""));
        // Fixes the layout as well: an indent of two spaces per level, with app first and name as
        // its first key.
        QVERIFY(text.startsWith("{\n  \"app\": {\n    \"name\""));
    }

    // Each row changes one value and lists the exact messages expected; an empty key leaves the
    // defaults as they are.
    void validate_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("defaults valid") << ""
                                        << "" << QStringList{};
        QTest::newRow("narrow window")
            << "ui.window.default_width"
            << "700" << QStringList{"Window width must be at least 800 pixels"};
        QTest::newRow("low window")
            << "ui.window.default_height"
            << "500" << QStringList{"Window height must be at least 600 pixels"};
        // 60.5 lies below the lower bound of 70, and 110.5 in the next row lies just above the
        // upper bound, so fractions must not be rounded away.
        QTest::newRow("quiet speaker")
            << "speaker_defaults.sensitivity"
            << "60.5" << QStringList{"Speaker sensitivity must be between 70 and 110 dB"};
        QTest::newRow("loud speaker")
            << "speaker_defaults.sensitivity"
            << "110.5" << QStringList{"Speaker sensitivity must be between 70 and 110 dB"};
        // A null in place of the section is reported as a structural error, with no range message
        // for the sensitivity that is now absent.
        QTest::newRow("no speaker section")
            << "speaker_defaults"
            << "null"
            << QStringList{"Configuration validation error: 'speaker_defaults' is not an object"};
        QTest::newRow("empty path") << "paths.logs"
                                    << "\"\"" << QStringList{"Path not specified: logs"};
        // An empty window object counts as too small in both directions, so two messages appear,
        // width before height.
        QTest::newRow("missing window") << "ui.window"
                                        << "{}"
                                        << QStringList{"Window width must be at least 800 pixels",
                                                       "Window height must be at least 600 pixels"};
        QTest::newRow("width not a number")
            << "ui.window.default_width"
            << "\"wide\""
            << QStringList{"Configuration validation error: 'ui.window.default_width' is not a "
                           "number"};
    }
    void validate() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QStringList, errors);
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        // The value is changed without saving, since validation works on the configuration in
        // memory.
        if (!key.isEmpty())
            QVERIFY(config.set(key.toStdString(), Json::parse(value.toStdString()), {}, false));
        const ConfigValidation result = config.validate_config();
        QStringList got;
        for (const std::string& e : result.errors)
            got << QString::fromStdString(e);
        // Compares the whole list, so an extra message, a missing one or a different order fails.
        QCOMPARE(got, errors);
        QCOMPARE(result.valid, errors.isEmpty());
    }

    void reset_restores_defaults() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        QVERIFY(config.set("ui.theme", "dark"));
        QVERIFY(config.reset_to_defaults());
        QCOMPARE(config.config(), DEFAULT_CONFIG);
        // The reset reaches the disk too; otherwise the next start would bring the dark theme
        // back.
        QCOMPARE(read_json(dir.filePath("user_config.json")), DEFAULT_CONFIG);
    }

    void app_paths_join_base() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        // An empty path falls back to a folder named after its key, so temp becomes /base/temp. A
        // path with a slash, out/files, is joined to the base as it stands.
        QVERIFY(config.set("paths.temp", ""));
        QVERIFY(config.set("paths.exports", "out/files"));
        const QMap<QString, QString> paths = config.get_app_paths("/base");
        QCOMPARE(paths.size(), 6);
        QCOMPARE(paths.value("projects"), QString("/base/projects"));
        QCOMPARE(paths.value("exports"), QString("/base/out/files"));
        QCOMPARE(paths.value("temp"), QString("/base/temp"));
    }

    void export_and_import() {
        QTemporaryDir dir;
        ConfigManager config(dir.path() + "/a");
        QVERIFY(config.set("ui.theme", "dark"));
        const QString exported = dir.filePath("exported.json");
        QVERIFY(config.export_config(exported));
        QCOMPARE(read_json(exported), config.config());

        ConfigManager other(dir.path() + "/b");
        // Names a single value, to show that an import fills in the rest: the language becomes
        // "fr" and the theme remains "light".
        write_bytes(dir.filePath("partial.json"), "{\"ui\": {\"language\": \"fr\"}}");
        QVERIFY(other.import_config(dir.filePath("partial.json")));
        QCOMPARE(other.get("ui.language"), Json("fr"));
        QCOMPARE(other.get("ui.theme"), Json("light"));
        QCOMPARE(read_json(dir.path() + "/b/user_config.json")["ui"]["language"], Json("fr"));
        // The exported file holds a complete configuration, so importing it replaces the earlier
        // "fr" and makes both managers equal.
        QVERIFY(other.import_config(exported));
        QCOMPARE(other.config(), config.config());
    }

    // Valid JSON is not enough: an array or a number is refused just like text that does not
    // parse, because a configuration has to be an object.
    void import_refuses_bad_files_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("array") << QByteArray("[1]");
        QTest::newRow("number") << QByteArray("12");
        QTest::newRow("not json") << QByteArray("{oops");
        QTest::newRow("empty") << QByteArray();
    }
    void import_refuses_bad_files() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        ConfigManager config(dir.path() + "/c");
        const QByteArray before = file_bytes(dir.path() + "/c/user_config.json");
        write_bytes(dir.filePath("in.json"), content);
        QVERIFY(!config.import_config(dir.filePath("in.json")));
        QVERIFY(!config.import_config(dir.filePath("missing.json")));
        // A refused import changes neither memory nor the user file.
        QCOMPARE(config.config(), DEFAULT_CONFIG);
        QCOMPARE(file_bytes(dir.path() + "/c/user_config.json"), before);
    }

    void export_to_unwritable_place_fails() {
        QTemporaryDir dir;
        ConfigManager config(dir.path());
        // The manager has already created user_config.json as a regular file, so nothing can be
        // written below it. The second target is an existing folder, which cannot be replaced by a
        // file.
        QVERIFY(!config.export_config(dir.filePath("user_config.json/inside.json")));
        QVERIFY(!config.export_config(dir.path()));
    }

    // A system-wide installation: the shipped folder is read, the user's own
    // file goes to the per-user folder, and a second start finds it there.
    void unwritable_folder_keeps_user_file_per_user_data() {
        QTest::addColumn<bool>("read_only");
        QTest::newRow("folder cannot be created") << false;
        QTest::newRow("read-only folder") << true;
    }
    void unwritable_folder_keeps_user_file_per_user() {
        QFETCH(bool, read_only);
        QTemporaryDir dir;
        // Below a regular file called blocker this folder can never be created. The read-only row
        // switches to a folder that exists.
        QString shipped = dir.filePath("blocker/config");
        // Write access again, so that the temporary folder can be removed.
        const auto restore = qScopeGuard([&shipped] {
            // The guard holds shipped by reference, so it acts on the path chosen later in the
            // read-only row. It also runs when a check or a skip leaves the test early.
            QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (read_only) {
            shipped = dir.filePath("config");
            QVERIFY(QDir().mkpath(shipped));
            // Written before write access is withdrawn. Its theme shows later that a read-only
            // folder is still read.
            write_bytes(shipped + "/config.json", "{\"ui\": {\"theme\": \"dark\"}}");
            QVERIFY(QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ExeOwner));
            if (QFileInfo(shipped).isWritable())
                QSKIP("this process may write in read-only folders (superuser)");
        } else {
            write_bytes(dir.filePath("blocker"), "x");
        }
        const QString user_file = app_paths::user_config_dir() + "/user_config.json";
        // Both rows share this per-user file. A copy left by the first row would hold the theme
        // "light" and override the "dark" expected in the second.
        QFile::remove(user_file);

        test::LogCapture log;
        {
            // The inner block ends this manager before a new one is built below, so the second
            // start depends on the saved file alone.
            ConfigManager config(shipped);
            QCOMPARE(config.user_config_file(), user_file);
            QCOMPARE(config.get("ui.theme"), Json(read_only ? "dark" : "light"));
            QVERIFY(config.set("ui.language", "de"));
        }
        QVERIFY2(log.contains("not writable; user configuration kept in " + user_file),
                 qPrintable(log.messages().join('\n')));
        QVERIFY(!QFileInfo::exists(shipped + "/user_config.json"));
        QCOMPARE(ConfigManager(shipped).get("ui.language"), Json("de"));
    }

    void no_writable_folder_throws() {
        QTemporaryDir dir;
        write_bytes(dir.filePath("blocker"), "x");
        // The old value is put back by the guard even if the check fails, so later code in this
        // process sees the usual folder.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([saved] { qputenv("XDG_CONFIG_HOME", saved); });
        // Blocks the fallback as well: the per-user folder and the requested one both lie below
        // the same regular file, so no place to write is left and the constructor throws.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("blocker/home")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConfigManager(dir.filePath("blocker/cfg")));
    }
};

DZ_TEST_MAIN(TestConfigManager)
#include "tst_config_manager.moc"
