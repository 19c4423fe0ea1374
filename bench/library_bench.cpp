// The project list at start: what filling it costs with an empty library and
// with two large venues in it (40,000 speakers in one zone, and 50 zones of
// 1,000), read through the summary index, against the reference that parses
// and copies every project file as the list once did.
#include "core/persistence/project_document.h"
#include "core/persistence/project_index.h"
#include "core/support/json_io.h"
#include "venue_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace divuzez;

namespace {

// A picture like the thumbnail a save stores (PNG, base64).
std::string thumbnail_text() {
    QImage image(300, 225, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// A projects folder: empty, or with the two large venues.
class Library {
public:
    explicit Library(bool large) {
        if (!large)
            return;
        const std::string thumbnail = thumbnail_text();
        int id = 1800000000;
        for (const auto& [zones, per_zone] : {std::pair{1, 40000}, std::pair{50, 1000}}) {
            Json project = bench::venue_project(zones, per_zone);
            project["id"] = id;
            project["preview_thumbnail"] = thumbnail;
            json_io::write_file_atomic(dir_.filePath(QString::number(id) + ".json"), project,
                                       json_io::TextMode::AsciiEscaped);
            ++id;
        }
    }
    QString path() const { return dir_.path(); }
    QString index_path() const { return index_dir_.filePath(QStringLiteral("index.json")); }
    void forget_index() const { QFile::remove(index_path()); }

private:
    QTemporaryDir dir_;
    QTemporaryDir index_dir_;
};

const Logger& quiet_logger() {
    static const Logger log = [] {
        Logger logger = get_logger("library_bench");
        logger->set_level(spdlog::level::warn);
        return logger;
    }();
    return log;
}

// The list as the program fills it: the summaries from the index (read once
// before timing, as the previous start left it).
void BM_LibraryList(benchmark::State& state) {
    const Library library(state.range(0) != 0);
    const ProjectIndex index(library.path(), library.index_path(), quiet_logger());
    index.refresh();
    for (auto _ : state) {
        std::vector<ProjectSummary> summaries = index.refresh();
        benchmark::DoNotOptimize(summaries);
    }
}
BENCHMARK(BM_LibraryList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first listing after the files changed: every file read once to
// rebuild the index.
void BM_LibraryListRebuild(benchmark::State& state) {
    const Library library(true);
    const ProjectIndex index(library.path(), library.index_path(), quiet_logger());
    for (auto _ : state) {
        library.forget_index();
        std::vector<ProjectSummary> summaries = index.refresh();
        benchmark::DoNotOptimize(summaries);
    }
}
BENCHMARK(BM_LibraryListRebuild)->Unit(benchmark::kMillisecond);

// The reference: every project file parsed into a document and copied out
// for its row, as the list was filled before the index.
void BM_LibraryListReference(benchmark::State& state) {
    const Library library(state.range(0) != 0);
    for (auto _ : state) {
        std::vector<Json> rows;
        const QDir folder(library.path());
        for (const QString& name :
             folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden)) {
            std::optional<Json> data = json_io::read_file(folder.filePath(name));
            std::optional<ProjectDocument> project =
                data ? ProjectDocument::from_json(std::move(*data)) : std::nullopt;
            if (project)
                rows.push_back(project->to_json());
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_LibraryListReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
