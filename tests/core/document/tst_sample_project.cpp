// The sample project shipped with the program: a finished design that opens
// and saves through the real project manager without a change, in the
// records' current form, and that is only ever copied, never edited.

#include "core/acoustics/speaker_profile_manager.h"
#include "core/document/project_manager.h"
#include "core/geometry/geometry_utils.h"
#include "core/geometry/scale_manager.h"
#include "core/persistence/sample_project.h"
#include "core/persistence/storage.h"
#include "core/plotter/obstruction_data_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "support/file_bytes.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <memory>
#include <set>
#include <string>

using namespace divuzez;
using divuzez::test::file_bytes;

namespace {

Json shipped_json() {
    return json_io::parse(file_bytes(sample_project::shipped_file()).toStdString())
        .value_or(Json());
}

std::set<std::string> keys_of(const Json& record) {
    std::set<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.insert(key);
    return keys;
}

// The keys a record placed now by the plotter carries: a speaker of the
// profile the shipped record names, or an obstruction of its type.
std::set<std::string> placed_speaker_keys(const Storage& storage, const Json& record) {
    const SpeakerProfileManager library(storage.get_speaker_profiles_dir());
    const QString key = QString::fromStdString(record.value("manufacturer", std::string()) + "_" +
                                               record.value("name", std::string()));
    const std::optional<SpeakerProfile> profile = library.get_profile(key);
    if (!profile)
        return {};
    SpeakerDataManager speakers;
    speakers.set_current_zone("zone");
    speakers.set_speaker_profile(&*profile);
    const QString id = speakers.add_speaker(10.0, 10.0, "zone");
    return keys_of(speakers.layout().at("zone").at(id.toStdString()));
}

std::set<std::string> placed_obstruction_keys(const Json& record) {
    ScaleManager scale;
    ObstructionDataManager obstructions(&scale);
    obstructions.set_current_zone("zone");
    const QString id = obstructions.add_obstruction(
        10.0, 10.0, QString::fromStdString(record.value("type", std::string())));
    return keys_of(obstructions.zone_obstructions().at("zone").at(id.toStdString()));
}

} // namespace

class TestSampleProject : public QObject {
    Q_OBJECT

    std::unique_ptr<Storage> storage;

private slots:
    void init() {
        QDir(QDir::homePath() + "/.Zariduvi").removeRecursively();
        storage = std::make_unique<Storage>();
    }
    void cleanup() { storage.reset(); }

    // Calibrated plan, the three rooms with their own heights and targets,
    // speakers inside every zone clear of the obstructions.
    void shipped_sample_is_a_finished_design() {
        const std::optional<ProjectDocument> sample =
            storage->load_project_file(sample_project::shipped_file());
        QVERIFY(sample);
        QCOMPARE(sample->name(), QStringLiteral("The Copper Table"));
        ScaleManager scale;
        ProjectManager::load_scale(*sample, scale);
        QVERIFY(scale.is_calibrated());
        QCOMPARE(scale.get_scale_factor(), 16.0);

        const ZonesData* section = sample->zones_data();
        QVERIFY(section);
        QCOMPARE(QImage(sample_project::shipped_plan(*sample)).size(), QSize(1680, 1140));

        QStringList names;
        int obstruction_count = 0;
        const Json speakers = sample->value("speaker_layout");
        const Json obstructions = sample->value("obstruction_layout");
        for (const ZoneRecord& zone : section->zones()) {
            names << zone.name_or(QString());
            QVERIFY(zone.contains("target_spl") && zone.contains("listener_height"));
            const QPolygonF outline = zone.points();
            const std::string id = zone.id_text().toStdString();
            QVERIFY2(speakers.contains(id) && !speakers.at(id).empty(), id.c_str());
            const Json zone_obstructions = obstructions.value(id, Json::object());
            obstruction_count += int(zone_obstructions.size());
            for (const auto& [key, speaker] : speakers.at(id).items()) {
                const QPointF at(speaker.at("position").at(0).get<double>(),
                                 speaker.at("position").at(1).get<double>());
                QVERIFY2(point_inside_polygon(at, outline), key.c_str());
                for (const auto& [name, obstruction] : zone_obstructions.items()) {
                    const QPointF centre(obstruction.at("position").at(0).get<double>(),
                                         obstruction.at("position").at(1).get<double>());
                    const double clear_px = (obstruction.at("radius").get<double>() +
                                             speaker.at("diameter").get<double>() / 2.0) /
                                            12.0 * scale.get_scale_factor();
                    QVERIFY2(distance_between_points(at, centre) > clear_px, key.c_str());
                }
            }
        }
        QCOMPARE(names, QStringList({"Dining Room", "Bar", "Lobby"}));
        QVERIFY(obstruction_count >= 2);
    }

    // Every shipped speaker and obstruction carries exactly the keys one
    // placed by the program now carries; a change of the records' form shows
    // here first.
    void shipped_records_have_the_current_form() {
        const Json sample = shipped_json();
        for (const auto& [zone, records] : sample.at("speaker_layout").items()) {
            for (const auto& [id, record] : records.items())
                QCOMPARE(keys_of(record), placed_speaker_keys(*storage, record));
        }
        for (const auto& [zone, records] : sample.at("obstruction_layout").items()) {
            for (const auto& [id, record] : records.items())
                QCOMPARE(keys_of(record), placed_obstruction_keys(record));
        }
    }

    // Opened and saved by the project manager, the copy is the shipped file
    // byte for byte apart from what makes it a project of its own.
    void copy_opens_and_saves_unchanged() {
        const QByteArray shipped = file_bytes(sample_project::shipped_file());
        QString error;
        const std::optional<ProjectDocument> added =
            sample_project::add_to_library(*storage, &error);
        QVERIFY2(added, qPrintable(error));

        ProjectManager manager(*storage);
        QVERIFY(manager.load_project(added->id()));
        QCOMPARE(manager.design().zones().size(), 3);
        QVERIFY(manager.get_scale_manager().is_calibrated());
        QVERIFY(!manager.has_unsaved_changes());
        QVERIFY(manager.save_project());

        Json saved =
            json_io::parse(file_bytes(*storage->project_file_path(added->id())).toStdString())
                .value_or(Json());
        const Json original = shipped_json();
        for (const char* key : {"id", "created_at", "last_modified"})
            saved[key] = original.at(key);
        saved["zones_data"]["background_path"] = original.at("zones_data").at("background_path");
        QCOMPARE(QByteArray::fromStdString(json_io::dump(saved)), shipped);
    }

    // Each opening is a new project with its own plan; the shipped files and
    // the library's other projects stay as they were.
    void each_copy_is_a_new_project() {
        const QByteArray shipped = file_bytes(sample_project::shipped_file());
        const QString plan = sample_project::shipped_plan(
            *storage->load_project_file(sample_project::shipped_file()));
        // Projects and an assets folder a deleted project left behind take
        // the next seconds.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QDir projects(storage->projects_dir());
        for (qint64 id = now; id < now + 4; id += 2) {
            QVERIFY(storage->save_project(Json{{"id", id}, {"name", "Taken"}}));
            QVERIFY(projects.mkdir(QStringLiteral("%1_assets").arg(id + 1)));
        }
        const QByteArray taken = file_bytes(*storage->project_file_path(Json(now)));

        const std::optional<ProjectDocument> first = sample_project::add_to_library(*storage);
        const std::optional<ProjectDocument> second = sample_project::add_to_library(*storage);
        QVERIFY(first && second);
        QVERIFY(first->id().get<qint64>() >= now + 4);
        QVERIFY(second->id() != first->id());
        QVERIFY(first->id() != shipped_json().at("id"));
        for (const ProjectDocument* copy : {&*first, &*second}) {
            const QString background = copy->zones_data()->background_path().value_or(QString());
            QCOMPARE(QFileInfo(background).absolutePath(),
                     storage->get_project_assets_dir(copy->id()));
            QCOMPARE(file_bytes(background), file_bytes(plan));
            QVERIFY(QFileInfo(*storage->project_file_path(copy->id())).isFile());
        }
        QCOMPARE(file_bytes(sample_project::shipped_file()), shipped);
        QCOMPARE(file_bytes(*storage->project_file_path(Json(now))), taken);
        QCOMPARE(int(storage->get_project_summaries().size()), 4);
    }

    // A library folder that cannot be written (here a file stands in its
    // place) is named in the reason, and nothing is saved.
    void unwritable_library_is_reported() {
        const QString projects = storage->projects_dir();
        QVERIFY(QDir(projects).removeRecursively());
        QFile blocker(projects);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!sample_project::add_to_library(*storage, &error));
        QVERIFY2(error.contains(projects), qPrintable(error));
        QVERIFY(QFileInfo(projects).isFile());
    }
};

DZ_TEST_MAIN(TestSampleProject)
#include "tst_sample_project.moc"
