// Reads a project's `zones_data` section and every zone record in it, then
// writes the section back.

#include "core/zones/zones_data.h"
#include "fuzz_support.h"

using namespace divuzez;

// Parses the fuzzer's bytes, builds a zones section from them and calls the readers of each zone,
// with fallbacks where a reader takes one. Results are dropped, since only a crash or a sanitizer
// report matters here. Text that does not parse or is refused as a section returns 0 early.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> value = json_io::parse(fuzz::as_text(data, size));
    if (!value)
        return 0;
    const std::optional<ZonesData> section = ZonesData::from_json(*value);
    if (!section)
        return 0;
    const double scale = section->scale_factor_or();
    section->background_path();
    for (const ZoneRecord& zone : section->zones()) {
        zone.id_text();
        zone.name_or("Zone");
        zone.room_name();
        zone.environment_type_or("Indoor");
        zone.is_outdoor();
        zone.ceiling_type_or("Flat");
        zone.notes();
        zone.target_spl_or(75.0);
        zone.ceiling_height();
        zone.listener_height_or(4.0);
        zone.ambient_noise_or(50.0);
        zone.pendant_height_or(0.0);
        zone.target_overlap_or(0.0);
        zone.length_or(0.0);
        zone.width_or(0.0);
        zone.color_index_or(0);
        zone.points();
        zone.area();
        zone.area_at_scale(scale);
        zone.materials();
        zone.controllers();
        // Looks each zone up by its own id, so odd or repeated ids from the input reach the search
        // as well.
        section->find_zone(zone.id_text());
    }
    section->detached_copy();
    fuzz::write_and_read_back(section->to_json());
    return 0;
}
