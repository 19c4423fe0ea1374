#include "core/support/formatting.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace divuzez::format {

std::string shortest_real(double value) {
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+01".
    std::array<char, 64> buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    const std::string sci(buf.data(), res.ptr);
    const size_t e_pos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);
    const bool negative = sci[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e_pos; ++i) {
        if (sci[i] != '.')
            digits += sci[i];
    }
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int mag = std::abs(exponent);
        if (mag < 10)
            out += '0';
        out += std::to_string(mag);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const size_t int_len = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
    } else {
        out += digits.substr(0, int_len);
        out += '.';
        out += digits.substr(int_len);
    }
    return out;
}

} // namespace divuzez::format
