#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <string>

// Number and text formatting shared by the reports and every label that shows
// stored values, so that one value reads the same wherever it appears.
namespace divuzez::format {

// Shortest text that reads back as the same double, always with a decimal
// point or an exponent: 12.0, 0.0001, 1e-05, 1e+16, -0.0. Scientific notation
// is used for exponents below -4 and from 16 up. Non-finite values are
// written as the file tokens "NaN", "Infinity" and "-Infinity".
std::string shortest_real(double value);

// A stored value written as it is: text unchanged, whole numbers in decimal,
// reals by `shortest_real` ("nan", "inf" and "-inf" for non-finite ones), True
// and False, None for null. Lists and maps are written as ['a', 1] and
// {'key': 2.5}, with quoted texts inside.
QString value_text(const Json& value);

// Whether a stored value counts as set: false for null, false, zero, NaN
// excepted (NaN counts as set), empty text, empty lists and maps.
bool truthy(const Json& value);

// Rounds to the nearest whole number; an exact half goes to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2). Non-finite values are returned unchanged.
double round_half_even(double value);

// Rounds to `decimals` digits after the point, correctly rounded from the
// exact binary value (2.675 gives 2.67, 0.125 gives 0.12). Non-finite values
// are returned unchanged.
double round_decimals(double value, int decimals);

// `round_half_even(value)` written without a decimal point ("540", "-3");
// non-finite values as "nan", "inf", "-inf".
QString whole_number(double value);

// Fixed-point text with `decimals` digits after the point, rounding the exact
// binary value (10.25 with one decimal gives "10.2"); "nan", "inf", "-inf".
QString fixed(double value, int decimals);

// Greedy word wrapping. Tabs are expanded to stops of 8 and every ASCII
// whitespace character becomes a space; the words are filled into lines of at
// most `width` characters including `indent`, which starts every line. A word
// longer than a line stands alone on its own line and is never broken, hyphens
// are not break points, spaces at the start and end of each line are dropped
// and runs of spaces inside a line are kept. Whitespace-only text gives no lines.
QStringList wrap_words(const QString& text, int width, const QString& indent);

// The first or last `count` characters of a text, counting a character
// outside the basic plane once (never splitting it).
QString first_characters(const QString& text, qsizetype count);
QString last_characters(const QString& text, qsizetype count);

// "YYYY-M-D" (four-digit year, one- or two-digit month and day) as an English
// date with the full month name and a two-digit day: "March 05, 2026".
// Nothing when the text is not such a valid calendar date.
std::optional<QString> month_name_date(QStringView text);

// User text (a project or zone name) set between the Unicode isolates U+2068
// and U+2069, so that the direction controls it may hold (U+202E
// right-to-left override, say) stay inside it and never reorder the
// program's own text around it in a label or the status line.
QString isolated(const QString& text);

} // namespace divuzez::format
