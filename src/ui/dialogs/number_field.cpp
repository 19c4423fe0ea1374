/*
 * Ties a line edit to plain decimal numbers in two steps: a validator limits what can be typed,
 * and a separate read turns the text into a double when it is needed.
 */
#include "ui/dialogs/number_field.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace divuzez::number_field {

void restrict_to_number(QLineEdit* edit, double bottom, double top, int decimals) {
    // The edit is the validator's parent and so deletes it; setValidator does not take ownership.
    auto* validator = new QDoubleValidator(bottom, top, decimals, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // Numbers are written with a point whatever the system's language.
    QLocale point_locale = QLocale::c();
    // Thousands commas are refused as well, so 1000 can be typed but 1,000 cannot.
    point_locale.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(point_locale);
    edit->setValidator(validator);
}

std::optional<double> value(const QLineEdit* edit) {
    bool ok = false;
    const double number = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    // Words such as inf or nan can parse with ok set, hence the second test. The range is not
    // checked here.
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace divuzez::number_field
