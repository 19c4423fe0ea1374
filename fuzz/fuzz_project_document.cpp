// Reads a project file's text the way the project browser and the editor
// pages do, then writes it back.

#include "core/persistence/project_document.h"
#include "core/plotter/speaker_layout.h"
#include "fuzz_support.h"

using namespace divuzez;

// Turns the fuzzer's bytes into a project and calls its readers, dropping what they return: the
// aim is to reach crashes, not to check values. Input refused by the parser or by from_json ends
// the run early with 0, as an ordinary outcome.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> value = json_io::parse(fuzz::as_text(data, size));
    if (!value)
        return 0;
    std::optional<ProjectDocument> project = ProjectDocument::from_json(*value);
    if (!project)
        return 0;
    project->id_text();
    project->name();
    project->text_or("description");
    project->scale_data();
    project->preview_thumbnail();
    // The section may be absent even in an accepted project, hence the null test.
    if (const ZonesData* zones = project->zones_data()) {
        zones->scale_factor_or();
        zones->background_path();
        for (const ZoneRecord& zone : zones->zones()) {
            zone.id_text();
            zone.points();
            zone.area_at_scale(zones->scale_factor_or());
        }
    }
    // The raw layout is sanitized before for_document sees it.
    speaker_layout::for_document(speaker_layout::sanitized(project->value("speaker_layout")));
    fuzz::write_and_read_back(project->to_json());
    return 0;
}
