/*
 * Turns doubles and JSON values into text, rounds numbers, and measures, cuts and wraps text by
 * code point. value_text chooses a form by JSON type and works through lists and maps by mutual
 * recursion with nested_text; its reals pass through real_text to shortest_real. The fixed-point
 * functions let fmt round the exact binary value, and they share real_text for non-finite input.
 * The functions keep no changing state between calls, so they can be called in any order.
 */
#include "core/support/formatting.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <vector>

namespace divuzez::format {

std::string shortest_real(double value) {
    // The digit handling below needs a mantissa and an exponent, which
    // non-finite values do not have.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Shortest round-trip digits in scientific form, e.g. "-1.2345e+01".
    std::array<char, 64> buf{};
    // Without a precision argument to_chars gives the fewest digits that read back as the same
    // double. The longest such text is about 24 characters, so the buffer cannot run out and the
    // error code is not examined.
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    const std::string sci(buf.data(), res.ptr);
    const size_t e_pos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);
    // The sign is read from the text because -0.0 < 0 is false, and negative zero must keep its
    // minus.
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
        // The exponent has at least two digits, as in 1e-05; a larger one such as 1e+100 keeps all
        // of its own.
        if (mag < 10)
            out += '0';
        out += std::to_string(mag);
        return out;
    }
    // For 0.0012 the digits are "12" and the exponent is -3, so two zeros follow the point.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // 1200.0 has digits "12" and exponent 3: four integer places, so two zeros and ".0" are added.
    // 12.5 has digits "125" and exponent 1, so the point goes after the second digit.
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

namespace {

QString real_text(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::fromStdString(shortest_real(value));
}

// A text inside a list or map is quoted the way an interactive shell echoes
// it: single quotes unless the text holds one and no double quote.
QString quoted(const std::string& utf8) {
    const QString s = QString::fromStdString(utf8);
    // "it's" is put in double quotes with nothing escaped; a text holding both kinds gets single
    // quotes, and its own single quotes are escaped in the loop.
    const QChar quote = (s.contains('\'') && !s.contains('"')) ? QChar('"') : QChar('\'');
    QString out = quote;
    for (const QChar c : s) {
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == quote)
            out += QStringLiteral("\\") + c;
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            out += c;
    }
    out += quote;
    return out;
}

// Only strings differ between the top level and the inside of a container: quotes keep ['1']
// distinct from [1]. Each level of nesting costs one more round of recursion.
QString nested_text(const Json& value) {
    return value.is_string() ? quoted(value.get_ref<const std::string&>()) : value_text(value);
}

} // namespace

QString value_text(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("None");
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    // Read as unsigned because values above the signed 64-bit maximum would otherwise come out
    // wrong.
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return real_text(value.get<double>());
    case Json::value_t::array: {
        QStringList items;
        for (const auto& item : value)
            items << nested_text(item);
        return '[' + items.join(QStringLiteral(", ")) + ']';
    }
    case Json::value_t::object: {
        QStringList items;
        for (const auto& [key, item] : value.items())
            items << quoted(key) + QStringLiteral(": ") + nested_text(item);
        return '{' + items.join(QStringLiteral(", ")) + '}';
    }
    case Json::value_t::binary:
        break;
    }
    return QString();
}

bool truthy(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
        // NaN already compares unequal to 0.0; the second test spells that rule out. -0.0 equals
        // 0.0 and so counts as not set.
        return value.get<double>() != 0.0 || std::isnan(value.get<double>());
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return !value.empty();
    default:
        return false;
    }
}

double round_half_even(double value) {
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double diff = value - below;
    if (diff < 0.5)
        return below;
    if (diff > 0.5)
        return below + 1.0;
    // Only exact halves get here. For -2.5, below is -3, which is odd, so the result is -2; for
    // -1.5, below is -2 and is returned.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

double round_decimals(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    // Rounding through text avoids scaling by a power of ten, which rounds by itself: 2.675 * 100
    // becomes exactly 267.5 although the stored value lies just under 2.675. Negative decimals
    // count as 0.
    const std::string text = fmt::format("{:.{}f}", value, std::max(0, decimals));
    return std::strtod(text.c_str(), nullptr);
}

QString whole_number(double value) {
    if (!std::isfinite(value))
        return real_text(value);
    const double rounded = round_half_even(value);
    // A minus zero arrives here only from -0.0 itself; -0.4 is rounded as -1 + 1, which is already
    // positive zero.
    if (rounded == 0.0)
        return QStringLiteral("0"); // no "-0"
    return QString::fromStdString(fmt::format("{:.0f}", rounded));
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return real_text(value);
    return QString::fromStdString(fmt::format("{:.{}f}", value, std::max(0, decimals)));
}

QStringList wrap_words(const QString& text, int width, const QString& indent) {
    // Work on code points so that a character outside the basic plane counts once.
    std::u32string expanded;
    int column = 0;
    for (const char32_t c : text.toStdU32String()) {
        if (c == U'\t') {
            // From column 3 a tab adds 5 spaces, and from column 8 a full 8. The column restarts
            // after a line end, so stops are counted within each source line.
            const int spaces = 8 - column % 8;
            expanded.append(static_cast<size_t>(spaces), U' ');
            column += spaces;
            continue;
        }
        const bool line_end = c == U'\n' || c == U'\r';
        const bool space = line_end || c == U'\v' || c == U'\f' || c == U' ';
        expanded += space ? U' ' : c;
        column = line_end ? 0 : column + 1;
    }

    // Alternating runs of spaces and of other characters.
    std::vector<std::u32string> chunks;
    for (size_t i = 0; i < expanded.size();) {
        const bool space = expanded[i] == U' ';
        size_t j = i;
        while (j < expanded.size() && (expanded[j] == U' ') == space)
            ++j;
        chunks.push_back(expanded.substr(i, j - i));
        i = j;
    }
    const auto is_space = [](const std::u32string& chunk) { return chunk.front() == U' '; };

    const size_t indent_len = static_cast<size_t>(indent.toStdU32String().size());
    // At least one character of room remains even when the indent fills the width; each word then
    // lands on its own line.
    const size_t room = width > static_cast<int>(indent_len) ? width - indent_len : 1;
    QStringList lines;
    size_t next = 0;
    while (next < chunks.size()) {
        if (is_space(chunks[next])) {
            ++next; // a line never starts with spaces
            continue;
        }
        // These point into chunks, which must not change while a line is being assembled.
        std::vector<const std::u32string*> line;
        size_t used = 0;
        // Spaces use up room like words do. With room 4, "ab cd" takes "ab" and the space, then
        // stops because "cd" would make 5; a run of spaces that does not fit is skipped when the
        // next line starts.
        while (next < chunks.size() && used + chunks[next].size() <= room) {
            used += chunks[next].size();
            line.push_back(&chunks[next++]);
        }
        if (line.empty())
            line.push_back(&chunks[next++]); // an over-long word stands alone
        // The first chunk of a line is a word, so dropping the trailing spaces never empties it.
        if (is_space(*line.back()))
            line.pop_back();
        std::u32string joined;
        for (const auto* chunk : line)
            joined += *chunk;
        lines << indent + QString::fromStdU32String(joined);
    }
    return lines;
}

QString first_characters(const QString& text, qsizetype count) {
    const std::u32string code_points = text.toStdU32String();
    if (static_cast<qsizetype>(code_points.size()) <= count)
        return text;
    // A negative count is treated as 0 and gives an empty text.
    return QString::fromStdU32String(code_points.substr(0, std::max<qsizetype>(count, 0)));
}

QString last_characters(const QString& text, qsizetype count) {
    const std::u32string code_points = text.toStdU32String();
    if (static_cast<qsizetype>(code_points.size()) <= count)
        return text;
    // With a count of 0 or less the start equals the length, which substr accepts and answers with
    // an empty text.
    return QString::fromStdU32String(
        code_points.substr(code_points.size() - std::max<qsizetype>(count, 0)));
}

std::optional<QString> month_name_date(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const char* const MONTHS[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    const auto match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.capturedView(1).toInt();
    const int month = match.capturedView(2).toInt();
    const int day = match.capturedView(3).toInt();
    // The pattern checks only the shape, so 2026-2-30 is refused here. A valid date also
    // guarantees a month from 1 to 12, which the MONTHS index below relies on.
    if (year < 1 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(MONTHS[month - 1]))
        .arg(day, 2, 10, QChar('0'))
        .arg(year);
}

// The two marks become part of the string, even around an empty text, so the result no longer
// compares equal to the text passed in.
QString isolated(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace divuzez::format
