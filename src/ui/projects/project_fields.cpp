/*
 * Turns project values into display text: phone numbers and addresses are assembled for reading,
 * and JSON entries are looked up with a type check, so an absent key or an unexpected type gives
 * an empty result. The functions share no state and can be called in any order.
 */
#include "ui/projects/project_fields.h"

#include "core/support/formatting.h"

#include <QStringList>

namespace divuzez::project_fields {

// Counts only the ASCII digits, so text that is already formatted comes out the same again.
// "1-555-123-4567" leaves eleven digits, cut at 1, 4 and 7 into "1 (555) 123-4567".
QString format_phone_number(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (digits.size() == 10) {
        return QStringLiteral("(%1) %2-%3").arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6));
    }
    if (digits.size() == 11 && digits.front() == QLatin1Char('1')) {
        return QStringLiteral("1 (%1) %2-%3")
            .arg(digits.mid(1, 3), digits.mid(4, 3), digits.mid(7));
    }
    // Returns the text as entered, not the collected digits, so its letters and punctuation
    // survive.
    return text;
}

QString combine_address(const QString& street, const QString& city, const QString& state,
                        const QString& zip) {
    QStringList parts;
    if (!street.trimmed().isEmpty()) {
        parts << street.trimmed();
    }
    QStringList locality;
    // Blank pieces are left out before joining, so no stray commas appear: "1 Main St", "Austin",
    // a blank state and "78701" give "1 Main St, Austin, 78701".
    for (const QString& piece : {city, state, zip}) {
        if (!piece.trimmed().isEmpty()) {
            locality << piece.trimmed();
        }
    }
    if (!locality.isEmpty()) {
        parts << locality.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(", "));
}

QString text_value(const Json& document, const char* key) {
    if (!document.is_object()) {
        return {};
    }
    const auto it = document.find(key);
    if (it == document.end()) {
        return {};
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    if (it->is_number_integer()) {
        return QString::number(it->get<long long>());
    }
    if (it->is_number_unsigned()) {
        return QString::number(it->get<unsigned long long>());
    }
    if (it->is_number_float()) {
        return QString::fromStdString(format::shortest_real(it->get<double>()));
    }
    return {};
}

QStringList text_list_value(const Json& document, const char* key) {
    QStringList texts;
    if (!document.is_object()) {
        return texts;
    }
    const auto it = document.find(key);
    if (it == document.end()) {
        return texts;
    }
    if (it->is_string()) {
        texts << QString::fromStdString(it->get<std::string>());
    } else if (it->is_array()) {
        for (const Json& item : *it) {
            // Numbers in the list are dropped, unlike in text_value; order and duplicates are
            // kept.
            if (item.is_string()) {
                texts << QString::fromStdString(item.get<std::string>());
            }
        }
    }
    return texts;
}

} // namespace divuzez::project_fields
