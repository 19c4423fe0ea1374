#pragma once

#include <QString>

namespace divuzez {

// A style-sheet font-family list cut to the families this machine can show.
//
// Qt does not walk such a list as a browser does: when the first family is
// not installed it takes the system's substitute for that one family and
// never looks further, so "Helvetica Neue", "Arial" comes out in the default
// sans-serif face even where Arial, or the metric-compatible face the system
// puts in its place, is at hand. This returns the list from its first
// installed family on or, when none is installed, its last family alone: the
// one the list falls back to, which the system then substitutes.
//
// Reads the installed families (once per process); call it after the fonts
// have been read, as style sheets are built for widgets.
QString installed_font_families(const QString& families);

} // namespace divuzez
