/*
 * Turns raw project values into the short strings the details panel shows. The functions keep no
 * state and change nothing in the document they read. Those that take a document pick out the
 * fields by key, and the remaining ones work on plain text.
 */
#include "ui/projects/project_details_format.h"

#include "core/support/formatting.h"
#include "ui/projects/project_fields.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace divuzez::project_details {

namespace {

constexpr int DESCRIPTION_LIMIT = 80;
// 77 characters and the three dots add up to the limit of 80, so a cut text is never longer than
// an uncut one.
constexpr int DESCRIPTION_KEEP = 77;
constexpr int DATE_LENGTH = 10;
const QChar ZERO_WIDTH_SPACE(0x200B);

// A missing key counts as false, and format::truthy() decides for any stored value, which need not
// be a boolean.
bool flag(const Json& project, const char* key) {
    const auto it = project.find(key);
    return it != project.end() && format::truthy(*it);
}

QDate parse_due_date(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid()) {
        return date;
    }
    // A date-time keeps the calendar date it was written with, whatever its offset.
    return QDateTime::fromString(text, Qt::ISODateWithMs).date();
}

} // namespace

QString power_text(const Json& project) {
    if (!project.is_object()) {
        return QStringLiteral("120V AC only");
    }
    QStringList extras;
    if (flag(project, "ups_required")) {
        extras << QStringLiteral("UPS/Battery Backup");
    }
    if (flag(project, "voltage_240_available")) {
        extras << QStringLiteral("240V Available");
    }
    if (flag(project, "power_conditioning_needed")) {
        extras << QStringLiteral("Power Conditioning");
    }
    if (flag(project, "dedicated_circuit_required")) {
        extras << QStringLiteral("Dedicated Circuit");
    }
    if (extras.isEmpty()) {
        return QStringLiteral("120V AC only");
    }
    return QStringLiteral("120V AC + ") + extras.join(QStringLiteral(", "));
}

QString due_text(const Json& project) {
    const QString raw = project_fields::text_value(project, "target_completion_date");
    if (raw.isEmpty()) {
        return {};
    }
    const QDate date = parse_due_date(raw.trimmed());
    if (!date.isValid()) {
        // A date that cannot be read is shown as it was typed, so the information is not lost.
        return QStringLiteral("Due: ") + raw;
    }
    // The English locale is fixed so that the month name does not follow the system language.
    return QStringLiteral("Due: ") +
           QLocale(QLocale::English).toString(date, QStringLiteral("MMM dd, yyyy"));
}

QString date_part(const Json& project, const char* key) {
    return project_fields::text_value(project, key).left(DATE_LENGTH);
}

QString short_description(const QString& description) {
    if (description.size() > DESCRIPTION_LIMIT) {
        return description.left(DESCRIPTION_KEEP) + QStringLiteral("...");
    }
    return description;
}

QString shown_text(const QString& text) {
    if (text.size() <= MAX_SHOWN_LENGTH) {
        return text;
    }
    QString cut = text.left(MAX_SHOWN_LENGTH);
    // A cut that ends on a high surrogate has split a character, so that half is dropped too.
    if (cut.back().isHighSurrogate()) {
        cut.chop(1);
    }
    return cut + QChar(0x2026);
}

// Counts characters since the last space or inserted break. With run 12, a word of 30 letters gets
// a break before its 13th and its 25th letter, and a word of 12 gets none. A break that would fall
// inside a surrogate pair waits for the next character.
QString breakable(const QString& text, int run) {
    QString result;
    result.reserve(text.size());
    int since_space = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            since_space = 0;
        } else if (since_space >= run && !c.isLowSurrogate()) {
            result += ZERO_WIDTH_SPACE;
            since_space = 0;
        }
        if (!c.isSpace()) {
            ++since_space;
        }
        result += c;
    }
    return result;
}

} // namespace divuzez::project_details
