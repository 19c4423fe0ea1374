#pragma once

#include "core/support/json_io.h"
#include "core/zones/zones_data.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace divuzez {

// One project: a JSON object with its identity, bookkeeping, the details
// from the project dialog and the nested sections (scale, zones, speakers,
// obstructions, thumbnail).
//
// Every key is kept in its order, including keys the program does not know.
// The `zones_data` section is held as a ZonesData whose zone records are
// shared with the zones canvas and the plotter, so `to_json()` always writes
// the zones as they are now. Copying a document copies everything except the
// zone records, which stay shared.
class ProjectDocument {
public:
    // An empty document (no keys).
    ProjectDocument();

    // A document from a JSON value; nullopt when the value is not an object.
    static std::optional<ProjectDocument> from_json(Json value);
    Json to_json() const;
    // The text of to_json() in the file convention, written from the live
    // records without copying the document.
    std::string dump_text() const;

    bool contains(std::string_view key) const;
    // The value of `key` (null when absent); `zones_data` gives the section
    // with its live records.
    Json value(std::string_view key) const;
    // Writes `key` in place, or appends it when new. A `zones_data` object
    // becomes a new zones section with records of its own.
    void set(std::string_view key, Json value);
    void erase(std::string_view key);
    // Writes every key of `object` over the document's.
    void merge(const Json& object);
    std::vector<std::string> keys() const;

    Json id() const;
    // The id's text form; empty when there is none.
    QString id_text() const;
    // `name` when it is text, otherwise empty.
    QString name() const;
    // Text value of `key`, or `fallback` when absent or not text.
    QString text_or(std::string_view key, const QString& fallback = {}) const;

    // The `scale_data` section, or null when absent.
    Json scale_data() const;

    // The zones section; null when the document has none or it is not an object.
    const ZonesData* zones_data() const;
    ZonesData* zones_data();
    // Replaces the zones section; the document shares the given records.
    void set_zones_data(ZonesData zones);

    // The members the project list shows (see card_fields in
    // project_summary.h), taken without copying the design sections.
    Json card_fields() const;

    // The stored thumbnail text, or nullopt.
    std::optional<QString> preview_thumbnail() const;

private:
    // Every key in order; while `zones_` holds the zones section, its entry
    // here only marks the section's place.
    Json fields_;
    std::optional<ZonesData> zones_;
};

} // namespace divuzez
