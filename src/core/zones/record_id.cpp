/*
 * Gives a record id one text form, chosen by its JSON type.
 */
#include "core/zones/record_id.h"

#include "core/support/formatting.h"

#include <cmath>

namespace divuzez {

QString record_id_text(const Json& id) {
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    // Tested before is_number_integer(), which is also true for unsigned values and would turn
    // those above 2^63-1 negative.
    if (id.is_number_unsigned())
        return QString::number(id.get<std::uint64_t>());
    if (id.is_number_integer())
        return QString::number(id.get<std::int64_t>());
    if (id.is_number_float() && std::isfinite(id.get<double>()))
        return QString::fromStdString(format::shortest_real(id.get<double>()));
    return {};
}

} // namespace divuzez
