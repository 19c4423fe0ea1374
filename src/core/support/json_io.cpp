#include "core/support/json_io.h"

#include "core/support/atomic_file.h"
#include "core/support/json_writer.h"

#include <QFile>
#include <cmath>
#include <vector>

namespace divuzez::json_io {

namespace {

// The standard parser does not know the bare NaN / Infinity / -Infinity
// tokens, so they are handed to it as the text "\u0000" and turned back into
// numbers while the document is built. A real text can also start with a NUL
// character, so the preparation notes, in reading order, what every text
// starting with NUL stands for; the builder follows that list and never
// decides by a text's content.
enum class NulText { Text, NaN, Infinity, MinusInfinity };

// Replaces bare non-finite tokens outside strings by "\u0000", records in
// `nul_texts` what each text starting with NUL stands for, and checks the
// nesting depth. Returns false with a reason when the text is refused.
// `prepared` stays empty when there is nothing to replace (the usual case):
// the text is then parsed as it is, without a copy.
bool prepare(std::string_view text, std::string& prepared, std::vector<NulText>& nul_texts,
             std::string* error) {
    constexpr std::string_view NUL_ESCAPE = "\\u0000";
    // The text is copied in runs between the tokens that are replaced.
    size_t copied = 0;
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        const auto token = [&](std::string_view word, NulText kind) {
            if (text.substr(i, word.size()) != word)
                return false;
            if (prepared.empty())
                prepared.reserve(text.size());
            prepared.append(text.substr(copied, i - copied));
            prepared += '"';
            prepared += NUL_ESCAPE;
            prepared += '"';
            nul_texts.push_back(kind);
            i += word.size() - 1;
            copied = i + 1;
            return true;
        };
        switch (c) {
        case '"':
            in_string = true;
            // A NUL can only be written as this escape inside a JSON text.
            if (text.substr(i + 1, NUL_ESCAPE.size()) == NUL_ESCAPE)
                nul_texts.push_back(NulText::Text);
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
            token("NaN", NulText::NaN);
            break;
        case 'I':
            token("Infinity", NulText::Infinity);
            break;
        case '-':
            token("-Infinity", NulText::MinusInfinity);
            break;
        default:
            break;
        }
    }
    if (copied > 0)
        prepared.append(text.substr(std::min(copied, text.size())));
    return true;
}

// Builds the document like the standard parser, turning the stand-ins of the
// bare tokens back into numbers as the preparation listed them.
class DocumentBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    DocumentBuilder(Json& root, const std::vector<NulText>& nul_texts)
        : json_sax_dom_parser(root, /*allow_exceptions=*/true), nul_texts_(nul_texts) {}

    bool string(std::string& value) {
        switch (meaning(value)) {
        case NulText::Text:
            return json_sax_dom_parser::string(value);
        case NulText::NaN:
            return number_float(std::nan(""), value);
        case NulText::Infinity:
            return number_float(HUGE_VAL, value);
        case NulText::MinusInfinity:
            return number_float(-HUGE_VAL, value);
        }
        return false;
    }

    bool key(std::string& value) {
        if (meaning(value) != NulText::Text) {
            error_ = "a bare NaN or Infinity cannot be an object key";
            return false;
        }
        return json_sax_dom_parser::key(value);
    }

    const std::string& error() const { return error_; }

private:
    NulText meaning(const std::string& value) {
        if (value.empty() || value.front() != '\0' || next_ >= nul_texts_.size())
            return NulText::Text;
        return nul_texts_[next_++];
    }

    const std::vector<NulText>& nul_texts_;
    size_t next_ = 0;
    std::string error_;
};

} // namespace

std::string dump(const Json& value, TextMode mode) {
    std::string out;
    JsonWriter(out, mode).value(value);
    return out;
}

std::optional<Json> parse(std::string_view text, std::string* error) {
    std::string prepared;
    std::vector<NulText> nul_texts;
    if (!prepare(text, prepared, nul_texts, error))
        return std::nullopt;
    try {
        Json value;
        DocumentBuilder builder(value, nul_texts);
        const std::string_view input = prepared.empty() ? text : std::string_view(prepared);
        if (!Json::sax_parse(input.begin(), input.end(), &builder)) {
            if (error)
                *error = builder.error();
            return std::nullopt;
        }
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

FileWriteResult write_file_atomic(const QString& path, const Json& value, TextMode mode) {
    return write_text_atomic(path, dump(value, mode));
}

FileWriteResult write_text_atomic(const QString& path, std::string_view text) {
    return atomic_file::write(path,
                              QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace divuzez::json_io
