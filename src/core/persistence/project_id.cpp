#include "core/persistence/project_id.h"

#include "core/zones/record_id.h"

namespace divuzez {

std::optional<QString> project_id_stem(const Json& id) {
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

} // namespace divuzez
