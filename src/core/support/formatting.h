#pragma once

#include <QString>
#include <string>

namespace divuzez::format {

// Shortest text that reads back as the same double, always with a decimal
// point or an exponent: 12.0, 0.0001, 1e-05, 1e+16, -0.0. Scientific notation
// is used for exponents below -4 and from 16 up. Not for NaN or infinities.
std::string shortest_real(double value);

} // namespace divuzez::format
