#pragma once

#include "core/support/json_io.h"

#include <QColor>
#include <QString>
#include <vector>

namespace divuzez {

// One kind of ceiling obstruction with its drawing colour, default radius
// (inches) and the description the placement dialog shows.
struct ObstructionType {
    QString name;
    QColor color;
    double default_radius = 0.0; // inches
    QString description;
};

// The obstruction types in their fixed order ("Column" first).
const std::vector<ObstructionType>& obstruction_types();

// The type called `name`, or null for a name outside the table.
const ObstructionType* find_obstruction_type(const QString& name);

// The radius (inches) an obstruction of an unknown type is treated with: the
// "Other" type's default.
double fallback_obstruction_radius();

// The size (feet, one decimal, halves to even) the placement dialog starts
// with for a type: 3 inches show as 0.2 ft, 16 inches as 1.3 ft.
double dialog_initial_size_ft(const ObstructionType& type);

// The radius (inches) of an obstruction record: its `radius` when that is a
// positive number, else its type's default (the "Other" default for a type
// outside the table).
double obstruction_radius_inches(const Json& record);

} // namespace divuzez
