/*
 * Reads loosely shaped project JSON for the reports, turning absent or mistyped sections into
 * fallback texts or shared empty containers. Lookups go through find, which points into the
 * caller's document, so a missing key and an empty value can be told apart: some readers fall back
 * only on a missing key, others also on a value that format::truthy rejects. Functions that return
 * a reference give back either part of their argument or a static empty value, so the argument
 * must outlive the result.
 */
#include "core/reports/report_fields.h"

#include "core/support/formatting.h"
#include "core/zones/record_id.h"

namespace divuzez::report_fields {

namespace {

// The static local outlives the call, so callers can keep the reference; a temporary empty object
// would be gone by then.
const Json& empty_object() {
    static const Json empty = Json::object();
    return empty;
}

const Json& empty_array() {
    static const Json empty = Json::array();
    return empty;
}

} // namespace

const Json& object_or_empty(const Json& value) {
    return value.is_object() ? value : empty_object();
}

const Json* find(const Json& map, std::string_view key) {
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    // The pointer stays valid only while the map is alive and unchanged. A key that holds JSON
    // null is still found, so the result is then a pointer to that null, not nullptr.
    return it == map.end() ? nullptr : &*it;
}

QString text_or(const Json& map, std::string_view key, const QString& fallback) {
    const Json* value = find(map, key);
    return value ? format::value_text(*value) : fallback;
}

QString date_text(const Json& map, std::string_view key) {
    const Json* value = find(map, key);
    if (!value || !format::truthy(*value))
        return QStringLiteral("Not specified");
    QString text = format::value_text(*value);
    // The time part has to go before the calendar parse: "2026-03-05T10:00" becomes "2026-03-05".
    // Without a "T" the index is -1, and truncating at a negative position would empty the text.
    const qsizetype t = text.indexOf('T');
    if (t >= 0)
        text.truncate(t);
    if (const auto date = format::month_name_date(text))
        return *date;
    return format::first_characters(text, 10);
}

QStringList list_items(const Json& map, std::string_view key) {
    const Json* value = find(map, key);
    if (!value || !format::truthy(*value))
        return {QStringLiteral("None specified")};
    if (!value->is_array())
        return {format::value_text(*value)};
    QStringList items;
    for (const auto& item : *value)
        items << format::value_text(item);
    return items;
}

QStringList power_requirement_lines(const Json& project) {
    QStringList lines{QStringLiteral("120V AC Standard")};
    // Each flag adds its line only when present and truthy, in the order of the calls below. The
    // labels are read as Latin-1, so they must stay within that character set.
    const auto add_when_set = [&](std::string_view key, const char* line) {
        if (const Json* value = find(project, key); value && format::truthy(*value))
            lines << QString::fromLatin1(line);
    };
    add_when_set("ups_required", "UPS/Battery Backup Required");
    add_when_set("voltage_240_available", "240V Available");
    add_when_set("power_conditioning_needed", "Power Conditioning Required");
    add_when_set("dedicated_circuit_required", "Dedicated Circuit Required");
    return lines;
}

QStringList wrapped_text(const QString& text) {
    const QString indent = QStringLiteral("  ");
    if (text.isEmpty())
        return {indent + QStringLiteral("None")};
    return format::wrap_words(text, 76, indent);
}

const Json& zones_of(const Json& zones_data) {
    const Json* zones = find(zones_data, "zones");
    return zones && zones->is_array() ? *zones : empty_array();
}

QString zone_id_text(const Json& zone) {
    const Json* id = find(zone, "id");
    return id ? record_id_text(*id) : QString();
}

QSet<QString> zone_layout_keys(const Json& zones_data) {
    QSet<QString> keys;
    int position = 0;
    for (const Json& zone : zones_of(zones_data)) {
        // The position starts at 0 and counts zones with ids too: if only the second zone lacks an
        // id, its key is "1".
        keys.insert(find(zone, "id") ? zone_id_text(zone) : QString::number(position));
        ++position;
    }
    return keys;
}

const Json& zone_speakers(const Json& layout, const QString& zone_id) {
    // The temporary key string may die after this statement, because the pointer found refers to
    // the layout and not to the key.
    const Json* speakers = find(layout, zone_id.toStdString());
    return speakers ? object_or_empty(*speakers) : empty_object();
}

QString escape_html(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        // One pass over the source never looks at its own output, so the "&" of an inserted
        // reference is not escaped again: "a<b" becomes "a&lt;b".
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace divuzez::report_fields
