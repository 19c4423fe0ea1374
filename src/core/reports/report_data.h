#pragma once

#include "core/support/json_io.h"

namespace divuzez {

// What one report is made from: plain copies of the project's sections. The
// reports only read them.
struct ReportData {
    // The project document's fields (an empty map for a material list).
    Json project_data = Json::object();
    // `zones` (array of zone records) and `scale_factor` (pixels per foot).
    Json zones_data = Json::object();
    // Zone id text -> speaker id -> speaker record, or null.
    Json speaker_layout = nullptr;
    // Zone id text -> obstruction id -> obstruction record, or null.
    Json obstruction_layout = nullptr;
    // The project's speaker-line keys (CircuitPlan) for a report made
    // without the project's fields (the material list); empty otherwise.
    Json speaker_lines = Json::object();

    // Every format writes its speaker form exactly when the speaker layout is
    // a non-empty map, and its zones form otherwise.
    bool speaker_form() const { return speaker_layout.is_object() && !speaker_layout.empty(); }

    // The same data without the layout entries of zones that are not in
    // `zones_data` (left behind when a zone is deleted; the project keeps
    // them and the validator warns about them), so that counts, power and
    // amplifier sizing cover only what is in the design.
    ReportData design_only() const;
};

} // namespace divuzez
