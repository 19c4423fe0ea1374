#pragma once

#include <optional>

class QLineEdit;

namespace divuzez::number_field {

// Lets `edit` take only characters that can form a number from `bottom` to
// `top` with at most `decimals` digits after a point (no letters, no minus
// sign for a non-negative range). Empty and half-typed entries stay possible;
// forms check them when they are submitted.
void restrict_to_number(QLineEdit* edit, double bottom, double top, int decimals);

// The finite number written in `edit` with a point as decimal separator
// (surrounding spaces ignored); nullopt for anything else.
std::optional<double> value(const QLineEdit* edit);

} // namespace divuzez::number_field
