/*
 * Holds the fixed table of obstruction kinds and settles which radius a record counts with: its
 * own, its type's, or the one set aside for unknown types.
 */
#include "core/plotter/obstruction_types.h"

#include "core/plotter/json_fields.h"
#include "core/support/formatting.h"

namespace divuzez {

const std::vector<ObstructionType>& obstruction_types() {
    // Built on first use and not changed afterwards, so pointers from find_obstruction_type() stay
    // valid while the program runs.
    static const std::vector<ObstructionType> types{
        {"Column", QColor(150, 150, 150, 255), 12.0, "Structural column or pillar"},
        {"Light", QColor(255, 255, 0, 180), 6.0, "Ceiling light fixture"},
        {"HVAC", QColor(100, 100, 255, 180), 16.0, "HVAC diffuser or vent"},
        {"Beam", QColor(139, 69, 19, 180), 12.0, "Overhead structural beam"},
        {"Fire Sprinkler", QColor(220, 20, 60, 180), 3.0, "Fire sprinkler head"},
        {"Other", QColor(255, 0, 0, 180), 24.0, "Custom ceiling obstruction"},
    };
    return types;
}

const ObstructionType* find_obstruction_type(const QString& name) {
    for (const ObstructionType& type : obstruction_types()) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}

double fallback_obstruction_radius() {
    // The pointer is used without a test, so the table must keep an entry named exactly "Other".
    return find_obstruction_type("Other")->default_radius;
}

double dialog_initial_size_ft(const ObstructionType& type) {
    // Rounding is done in tenths of a foot: 3 inches give 2.5, which goes to the even 2 and so to
    // 0.2.
    return format::round_half_even(type.default_radius / 12.0 * 10.0) / 10.0;
}

double obstruction_radius_inches(const Json& record) {
    const auto radius = json_fields::number(record, "radius");
    if (radius && *radius > 0.0)
        return *radius;
    // A missing type reads as empty text, which matches no table entry and so leads to the
    // fallback of 24 inches.
    const ObstructionType* type = find_obstruction_type(json_fields::text_or(record, "type", {}));
    return type ? type->default_radius : fallback_obstruction_radius();
}

} // namespace divuzez
