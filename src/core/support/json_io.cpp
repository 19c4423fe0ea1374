#include "core/support/json_io.h"

#include "core/support/formatting.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace divuzez::json_io {

namespace {

// Placeholders standing in for the non-finite tokens while the standard parser
// reads the text; a string that starts with a NUL never occurs in real data.
constexpr std::string_view NAN_MARK = "\\u0000divuzez:NaN";
constexpr std::string_view POS_INF_MARK = "\\u0000divuzez:Infinity";
constexpr std::string_view NEG_INF_MARK = "\\u0000divuzez:-Infinity";

void write_string(std::string& out, const std::string& s, TextMode mode) {
    // The library's own string serialiser escapes exactly like the files we
    // must stay compatible with; invalid UTF-8 is replaced instead of throwing.
    out += Json(s).dump(-1, ' ', mode == TextMode::AsciiEscaped, Json::error_handler_t::replace);
}

void write_value(std::string& out, const Json& v, TextMode mode, int indent) {
    const auto newline = [&](int level) {
        out += '\n';
        out.append(static_cast<size_t>(level) * 2, ' ');
    };
    switch (v.type()) {
    case Json::value_t::object: {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first)
                out += ',';
            first = false;
            newline(indent + 1);
            write_string(out, key, mode);
            out += ": ";
            write_value(out, item, mode, indent + 1);
        }
        newline(indent);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        if (v.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& item : v) {
            if (!first)
                out += ',';
            first = false;
            newline(indent + 1);
            write_value(out, item, mode, indent + 1);
        }
        newline(indent);
        out += ']';
        return;
    }
    case Json::value_t::string:
        write_string(out, v.get_ref<const std::string&>(), mode);
        return;
    case Json::value_t::number_float: {
        const double d = v.get<double>();
        if (std::isnan(d))
            out += "NaN";
        else if (std::isinf(d))
            out += d > 0 ? "Infinity" : "-Infinity";
        else
            out += format::shortest_real(d);
        return;
    }
    default:
        out += v.dump();
        return;
    }
}

// Replaces bare non-finite tokens outside strings by placeholder strings and
// checks the nesting depth. Returns false with a reason when the text is refused.
bool prepare(std::string_view text, std::string& prepared, bool& has_marks, std::string* error) {
    prepared.reserve(text.size());
    has_marks = false;
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            prepared += c;
            if (c == '\\' && i + 1 < text.size()) {
                prepared += text[++i];
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        const auto token = [&](std::string_view word, std::string_view mark) {
            if (text.substr(i, word.size()) != word)
                return false;
            prepared += '"';
            prepared += mark;
            prepared += '"';
            i += word.size() - 1;
            has_marks = true;
            return true;
        };
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++depth > MAX_DEPTH) {
                if (error)
                    *error = "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels";
                return false;
            }
            break;
        case ']':
        case '}':
            --depth;
            break;
        case 'N':
            if (token("NaN", NAN_MARK))
                continue;
            break;
        case 'I':
            if (token("Infinity", POS_INF_MARK))
                continue;
            break;
        case '-':
            if (token("-Infinity", NEG_INF_MARK))
                continue;
            break;
        default:
            break;
        }
        prepared += c;
    }
    return true;
}

// The placeholders as the parser decodes them (a leading NUL character).
const std::string& decoded(std::string_view mark) {
    static const std::string nan = std::string(1, '\0') + "divuzez:NaN";
    static const std::string pos = std::string(1, '\0') + "divuzez:Infinity";
    static const std::string neg = std::string(1, '\0') + "divuzez:-Infinity";
    return mark == NAN_MARK ? nan : mark == POS_INF_MARK ? pos : neg;
}

void restore_marks(Json& v) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s.empty() || s[0] != '\0')
            return;
        if (s == decoded(NAN_MARK))
            v = std::nan("");
        else if (s == decoded(POS_INF_MARK))
            v = HUGE_VAL;
        else if (s == decoded(NEG_INF_MARK))
            v = -HUGE_VAL;
        return;
    }
    if (v.is_structured()) {
        for (auto& item : v)
            restore_marks(item);
    }
}

} // namespace

std::string dump(const Json& value, TextMode mode) {
    std::string out;
    write_value(out, value, mode, 0);
    return out;
}

std::optional<Json> parse(std::string_view text, std::string* error) {
    std::string prepared;
    bool has_marks = false;
    if (!prepare(text, prepared, has_marks, error))
        return std::nullopt;
    try {
        Json value = Json::parse(prepared);
        if (has_marks)
            restore_marks(value);
        return value;
    } catch (const Json::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::optional<Json> read_file(const QString& path, std::string* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString().toStdString();
        return std::nullopt;
    }
    if (file.size() > MAX_FILE_BYTES) {
        if (error)
            *error =
                "file is larger than " + std::to_string(MAX_FILE_BYTES / (1024 * 1024)) + " MiB";
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

bool write_file_atomic(const QString& path, const Json& value, TextMode mode, std::string* error) {
    const std::string text = dump(value, mode);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString().toStdString();
        return false;
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        if (error)
            *error = file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool write_file_direct(const QString& path, const Json& value, TextMode mode, std::string* error) {
    const std::string text = dump(value, mode);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        if (error)
            *error = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace divuzez::json_io
