/*
 * Checks project ids at two levels: one turns an id into a file-name stem, the stricter one
 * explains why a new id is refused. Their empty results mean opposite things: nullopt is a refusal
 * from `project_id_stem` but an acceptance from `new_project_id_problem`.
 */
#include "core/persistence/project_id.h"

#include "core/zones/record_id.h"

#include <algorithm>

namespace divuzez {

std::optional<QString> project_id_stem(const Json& id) {
    // Comparing as double catches 0 and 0.0 alike; the text "0" is not a number and goes on to the
    // text checks.
    if (id.is_number() && id.get<double>() == 0.0)
        return std::nullopt;
    const QString text = record_id_text(id);
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return std::nullopt;
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) ||
        text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

namespace {

bool plain_id_character(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

} // namespace

std::optional<QString> new_project_id_problem(const Json& id) {
    const QString rule = QStringLiteral("a project id must be a whole number above zero or up to "
                                        "%1 letters, digits, '-' and '_' not starting with '-'")
                             .arg(MAX_NEW_PROJECT_ID_LENGTH);
    if (id.is_null())
        return QStringLiteral("the project has no id; ") + rule;
    // The replace handler keeps `dump` from throwing when a text id holds invalid UTF-8.
    const QString shown =
        QString::fromStdString(id.dump(-1, ' ', false, Json::error_handler_t::replace));
    const auto refused = [&] { return QStringLiteral("id %1 is refused: ").arg(shown) + rule; };
    // Unsigned comes first because `is_number_integer` is true for it too, and reading a value
    // above the signed range there could turn it negative.
    if (id.is_number_unsigned())
        return id.get<std::uint64_t>() > 0 ? std::nullopt : std::optional(refused());
    if (id.is_number_integer())
        return id.get<std::int64_t>() > 0 ? std::nullopt : std::optional(refused());
    if (!id.is_string())
        return refused();
    const QString text = QString::fromStdString(id.get<std::string>());
    if (text.isEmpty() || text.size() > MAX_NEW_PROJECT_ID_LENGTH || text.front() == '-' ||
        !std::all_of(text.begin(), text.end(), plain_id_character))
        return refused();
    return std::nullopt;
}

} // namespace divuzez
