/*
 * Turns a JSON tree, or a series of begin, key and end calls, into indented text appended to the
 * caller's string. A stack of open levels decides where commas, line breaks and indentation go, so
 * a begin call needs its matching end and key() needs an open object. Text is escaped here byte by
 * byte; malformed UTF-8 and the value types without their own case go through the library's
 * dump().
 */
#include "core/support/json_writer.h"

#include "core/support/formatting.h"

#include <charconv>

namespace divuzez {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_u_escape(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HEX_DIGITS[(unit >> shift) & 0xF];
}

// Length of the well-formed UTF-8 sequence at `i`, 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t utf8_length(std::string_view s, std::size_t i, char32_t& code_point) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // These bounds apply to the second byte alone, which is where overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4) show; later bytes take the full 80 to BF
    // range.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a truncated sequence.
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xC0 | 0x29 = 0xE9.
        code_point = (code_point << 6) | (c & 0x3F);
    }
    return length;
}

// Escapes like the JSON library's serialiser, which the existing files were
// written with. False when the text is not well-formed UTF-8.
bool append_escaped(std::string& out, std::string_view s, bool ascii_only) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            char32_t code_point = 0;
            const std::size_t length = utf8_length(s, i, code_point);
            if (length == 0)
                return false;
            if (!ascii_only) {
                out.append(s.substr(i, length));
            } else if (code_point <= 0xFFFF) {
                append_u_escape(out, code_point);
            } else {
                // Split into a surrogate pair: U+1F600 leaves 0xF600, giving d83d and de00.
                const char32_t v = code_point - 0x10000;
                append_u_escape(out, 0xD800 + (v >> 10));
                append_u_escape(out, 0xDC00 + (v & 0x3FF));
            }
            i += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c <= 0x1F || (ascii_only && c == 0x7F))
                append_u_escape(out, c);
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    return true;
}

template <typename Integer> void append_integer(std::string& out, Integer value) {
    // The longest 64-bit values take 20 characters, so to_chars cannot run out of room; it writes
    // no terminator, hence the end pointer below.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

void JsonWriter::newline(std::size_t level) {
    out_ += '\n';
    out_.append(level * 2, ' ');
}

void JsonWriter::next_item() {
    // The comma follows an earlier item, so the flag is read before it is set.
    if (open_.back().has_items)
        out_ += ',';
    open_.back().has_items = true;
    newline(open_.size());
}

// Inside an object key() has already written the separator, and the outermost value needs none.
void JsonWriter::before_value() {
    if (!open_.empty() && open_.back().array)
        next_item();
}

void JsonWriter::close(char bracket) {
    const bool had_items = open_.back().has_items;
    // Popped before the line break so that the bracket is indented one step less than the items it
    // closes.
    open_.pop_back();
    if (had_items)
        newline(open_.size());
    out_ += bracket;
}

void JsonWriter::string(std::string_view text) {
    const bool ascii_only = mode_ == json_io::TextMode::AsciiEscaped;
    // append_escaped() may have added part of the text before it meets a bad byte; this mark lets
    // the opening quote and that part be cut off again.
    const std::size_t start = out_.size();
    out_ += '"';
    if (append_escaped(out_, text, ascii_only)) {
        out_ += '"';
        return;
    }
    // Not UTF-8: the library's serialiser replaces the broken bytes exactly
    // as the files have always been written.
    out_.resize(start);
    out_ += Json(std::string(text)).dump(-1, ' ', ascii_only, Json::error_handler_t::replace);
}

void JsonWriter::begin_object() {
    before_value();
    out_ += '{';
    open_.push_back({false, false});
}

void JsonWriter::key(std::string_view name) {
    next_item();
    string(name);
    out_ += ": ";
}

void JsonWriter::end_object() {
    close('}');
}

void JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    open_.push_back({true, false});
}

void JsonWriter::end_array() {
    close(']');
}

void JsonWriter::value(const Json& v) {
    // begin_object() and begin_array() call before_value() themselves; doing it here too would put
    // a second separator before a nested container.
    if (!v.is_structured())
        before_value();
    switch (v.type()) {
    case Json::value_t::object:
        begin_object();
        for (const auto& [name, item] : v.get_ref<const Json::object_t&>()) {
            key(name);
            value(item);
        }
        end_object();
        return;
    case Json::value_t::array:
        begin_array();
        for (const Json& item : v)
            value(item);
        end_array();
        return;
    case Json::value_t::string:
        string(v.get_ref<const std::string&>());
        return;
    case Json::value_t::number_float:
        out_ += format::shortest_real(v.get<double>());
        return;
    case Json::value_t::number_integer:
        append_integer(out_, v.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        append_integer(out_, v.get<std::uint64_t>());
        return;
    case Json::value_t::boolean:
        out_ += v.get<bool>() ? "true" : "false";
        return;
    default:
        out_ += v.dump();
        return;
    }
}

} // namespace divuzez
