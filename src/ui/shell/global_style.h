#pragma once

#include <QString>

namespace divuzez {

// Style sheet set on the application object: the look of every widget that
// does not style itself (font, push buttons, tabs, group boxes).
QString global_style_sheet();

} // namespace divuzez
