#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace divuzez {

// Some keys of one zone record as they are at one moment: a value for each
// key the record holds, nothing for a key it lacks.
class ZoneFields {
public:
    ZoneFields() = default;
    // The keys `keys` of `zone` as they are now.
    static ZoneFields capture(const ZoneRecord& zone, const std::vector<std::string>& keys);

    void set(std::string key, std::optional<Json> value);
    std::vector<std::string> keys() const;
    bool operator==(const ZoneFields& other) const { return fields_ == other.fields_; }

    // Writes the keys into `zone`: held values are set (in place when the
    // key exists), missing ones erased.
    void write_to(ZoneRecord& zone) const;

private:
    std::vector<std::pair<std::string, std::optional<Json>>> fields_;
};

// How a person names a zone key in an undo step ("Ceiling Height" for
// `ceiling_height`); keys without a name of their own are shown as written.
QString zone_field_label(const std::string& key);

} // namespace divuzez
