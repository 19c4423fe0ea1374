#pragma once

#include "core/support/json_io.h"

#include <QString>

class QComboBox;

// Single-choice lists that never lose what a project file holds. A stored
// value that is not one of the offered choices (a project made by another
// version, or edited by hand) is shown as an extra entry in italics at the
// end of the list and selected, so accepting the form stores it unchanged.
namespace divuzez::stored_choice {

// Selects the stored value of `key`: the matching choice, `fallback` when the
// key is missing, otherwise a new extra entry holding the value's text.
void select(QComboBox* combo, const Json& project, const char* key, const QString& fallback);

// True while the list's current entry is the extra entry added by select().
bool is_extra_selected(const QComboBox* combo);

} // namespace divuzez::stored_choice
