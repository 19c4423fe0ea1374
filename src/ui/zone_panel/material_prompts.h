#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace divuzez {

// What the type-specific questions of a new material gave.
struct MaterialDetails {
    int quantity = 1;
    QString details;
};

// Asks the questions that belong to `material_type` (a cable's length and
// gauge, a wall plate's count, gang and connector, ...). nullopt when the
// first question was cancelled; a later cancelled choice keeps its fallback.
std::optional<MaterialDetails> ask_material_details(QWidget* parent, const QString& material_type);

} // namespace divuzez
