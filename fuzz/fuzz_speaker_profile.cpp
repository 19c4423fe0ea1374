// Reads a speaker profile file's text the way the profile library does, runs
// the acoustic formulas on what it accepted and writes it back.

#include "core/acoustics/speaker_profile.h"
#include "fuzz_support.h"

using namespace divuzez;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> value = json_io::parse(fuzz::as_text(data, size));
    if (!value)
        return 0;
    QString error;
    const std::optional<SpeakerProfile> profile = SpeakerProfile::from_json(*value, &error);
    if (!profile)
        return 0;
    profile->validate();
    profile->profile_key();
    profile->file_name();
    profile->calculate_spl_at_distance(3.0, 10.0);
    profile->calculate_coverage_radius(12.0);
    fuzz::write_and_read_back(profile->to_json());
    return 0;
}
