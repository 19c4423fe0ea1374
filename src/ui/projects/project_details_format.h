#pragma once

#include "core/support/json_io.h"

#include <QString>

// Texts of the project details panel and list rows, derived from a project document.
namespace divuzez::project_details {

// "120V AC only", or "120V AC + " and the extra power needs joined by ", ".
QString power_text(const Json& project);

// "Due: Jun 01, 2025" for an ISO 8601 date or date-time (a trailing "Z" is
// UTC), "Due: " and the raw text when it does not parse, empty without a date.
QString due_text(const Json& project);

// The first 10 characters of a stored time (its date part), or empty.
QString date_part(const Json& project, const char* key);

// Description cut to its first 77 characters and "..." when longer than 80.
QString short_description(const QString& description);

// Longest text the project browser puts into one label or tooltip: room for
// long notes, far from the sizes that stall text layout.
inline constexpr qsizetype MAX_SHOWN_LENGTH = 2000;
// Most choice chips shown for one list; the rest are counted in one more chip.
inline constexpr int MAX_SHOWN_CHIPS = 50;

// The text cut to MAX_SHOWN_LENGTH characters and ended with "…" when it is
// longer, so that a giant stored text never reaches a widget (which would lay
// it out in full, however little of it shows). A surrogate pair is never split.
QString shown_text(const QString& text);

// Inserts invisible break opportunities into runs of more than `run`
// characters without spaces, so that a word-wrapped label can wrap a very
// long name instead of widening its page.
QString breakable(const QString& text, int run = 12);

} // namespace divuzez::project_details
