/*
 * Splits a font-family list at its commas, looks each name up in a cached set of installed
 * families and returns the list from the first hit on. Names are compared without quotes and
 * case-folded on both sides, while the returned text keeps its quotes.
 */
#include "ui/styles/font_families.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

namespace divuzez {

namespace {

QString unquoted(const QString& family) {
    const QString trimmed = family.trimmed();
    // The length test keeps a lone quote character from counting as both ends of a pair.
    if (trimmed.size() >= 2 && (trimmed.front() == u'"' || trimmed.front() == u'\'') &&
        trimmed.back() == trimmed.front())
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// Qt names a family found at several foundries "Family [Foundry]".
QSet<QString> installed_families() {
    QSet<QString> names;
    for (QString family : QFontDatabase::families()) {
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        if (foundry > 0)
            family.truncate(foundry);
        names.insert(family.toCaseFolded());
    }
    return names;
}

bool installed(const QString& family) {
    static const QSet<QString> names = installed_families();
    return names.contains(family.toCaseFolded());
}

} // namespace

QString installed_font_families(const QString& families) {
    const QStringList listed = families.split(u',', Qt::SkipEmptyParts);
    if (listed.isEmpty())
        return families;
    // With only Arial installed, `"Helvetica Neue", "Arial"` matches at index 1 and gives
    // `"Arial"`.
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (installed(unquoted(listed[i])))
            return listed.mid(i).join(u',').trimmed();
    }
    return listed.back().trimmed();
}

} // namespace divuzez
