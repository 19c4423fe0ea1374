#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <QStringList>

namespace divuzez::project_fields {

// "(555) 123-4567" for ten digits, "1 (555) 123-4567" for eleven digits
// starting with 1; any other text is returned unchanged.
QString format_phone_number(const QString& text);

// Street, then city, state and ZIP joined by ", ", each only when not empty.
QString combine_address(const QString& street, const QString& city, const QString& state,
                        const QString& zip);

// The text of `key` in a project document: a string as it is, a number in its
// written form, anything else (missing, null, objects, lists) as empty text.
QString text_value(const Json& document, const char* key);

// A stored list of texts; a single string becomes a one-item list, anything
// that is not text is left out.
QStringList text_list_value(const Json& document, const char* key);

} // namespace divuzez::project_fields
