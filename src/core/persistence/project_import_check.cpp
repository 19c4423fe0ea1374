/*
 * Tests a document before it enters the library and returns a message for the first problem found.
 * The order is fixed: the value must be an object, then the id is checked, then the presence of
 * `name`, then the known fields in table order. Each table entry pairs a key with a kind;
 * `has_kind` applies the kind to the value, and `kind_text` words it for the message.
 */
#include "core/persistence/project_import_check.h"

#include "core/persistence/project_id.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace divuzez {

namespace {

enum class FieldKind { Text, Flag, TextList, Section };

// The top-level fields of a project document and the kind of value each holds.

struct KnownField {
    std::string_view key;
    FieldKind kind;
};

// The array size is written out and must be changed along with the list. When several fields are
// wrong, the order here decides which one is reported. `id` is left out because it has its own
// check.
constexpr std::array<KnownField, 33> KNOWN_FIELDS{{
    {"name", FieldKind::Text},
    {"description", FieldKind::Text},
    {"created_at", FieldKind::Text},
    {"last_modified", FieldKind::Text},
    {"app_version", FieldKind::Text},
    {"project_status", FieldKind::Text},
    {"project_type", FieldKind::Text},
    {"facility_type", FieldKind::Text},
    {"budget_range", FieldKind::Text},
    {"installation_type", FieldKind::Text},
    {"target_completion_date", FieldKind::Text},
    {"client_name", FieldKind::Text},
    {"project_contact", FieldKind::Text},
    {"contact_phone", FieldKind::Text},
    {"project_address", FieldKind::Text},
    {"project_city", FieldKind::Text},
    {"project_state", FieldKind::Text},
    {"project_zip", FieldKind::Text},
    {"project_location", FieldKind::Text},
    {"network_infrastructure", FieldKind::Text},
    {"project_notes", FieldKind::Text},
    {"preview_thumbnail", FieldKind::Text},
    {"ups_required", FieldKind::Flag},
    {"voltage_240_available", FieldKind::Flag},
    {"power_conditioning_needed", FieldKind::Flag},
    {"dedicated_circuit_required", FieldKind::Flag},
    {"primary_audio_sources", FieldKind::TextList},
    {"control_system_type", FieldKind::TextList},
    {"environmental_factors", FieldKind::TextList},
    {"scale_data", FieldKind::Section},
    {"zones_data", FieldKind::Section},
    {"speaker_layout", FieldKind::Section},
    {"obstruction_layout", FieldKind::Section},
}};

bool has_kind(const Json& value, FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return value.is_string();
    case FieldKind::Flag:
        return value.is_boolean();
    case FieldKind::TextList:
        // An empty list passes, since `all_of` holds when there are no elements; one number among
        // the texts fails the whole list.
        return value.is_string() ||
               (value.is_array() && std::all_of(value.begin(), value.end(),
                                                [](const Json& v) { return v.is_string(); }));
    case FieldKind::Section:
        return value.is_object();
    }
    return false;
}

const char* kind_text(FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return "text";
    case FieldKind::Flag:
        return "true or false";
    case FieldKind::TextList:
        return "a list of texts";
    case FieldKind::Section:
        return "a map";
    }
    return "";
}

// How a stored value reads in a message: "a number", "NaN", "a list", ...
QString held_text(const Json& value) {
    // Tested ahead of the switch, where NaN and the infinities would count as floats and read as
    // "a number".
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        return QString::fromStdString(json_io::dump(value));
    switch (value.type()) {
    case Json::value_t::string:
        return QStringLiteral("text");
    case Json::value_t::boolean:
        return QStringLiteral("true or false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return QStringLiteral("a number");
    case Json::value_t::array:
        return QStringLiteral("a list");
    case Json::value_t::object:
        return QStringLiteral("a map");
    default:
        return QStringLiteral("null");
    }
}

std::optional<QString> field_problem(const Json& document, std::string_view key, FieldKind kind) {
    const auto it = document.find(key);
    // An absent field is no problem, but one that is present and null is: no kind accepts null.
    if (it == document.end() || has_kind(*it, kind))
        return std::nullopt;
    // For example, `ups_required` set to the text "yes" gives "field 'ups_required' holds text
    // where true or false belongs".
    return QStringLiteral("field '%1' holds %2 where %3 belongs")
        .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), held_text(*it),
             QLatin1String(kind_text(kind)));
}

} // namespace

std::optional<QString> project_import_problem(const Json& document) {
    if (!document.is_object())
        return QStringLiteral("the file holds %1, not a project").arg(held_text(document));
    // A missing id is passed on as null, so both cases get the same message. The `contains` test
    // must stay, because looking up a missing key with `[]` on a const object is undefined.
    if (auto problem = new_project_id_problem(document.contains("id") ? document["id"] : Json()))
        return problem;
    // Tests presence alone; the type of `name` is checked through the table below, so a null name
    // gets the field message instead.
    if (!document.contains("name"))
        return QStringLiteral("the project has no name");
    for (const KnownField& field : KNOWN_FIELDS) {
        if (auto problem = field_problem(document, field.key, field.kind))
            return problem;
    }
    return std::nullopt;
}

} // namespace divuzez
