#pragma once

#include "core/support/file_write_result.h"
#include "core/support/indexed_ordered_map.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace divuzez {

// Insertion-ordered objects with hashed key lookup (see IndexedOrderedMap).
using Json = nlohmann::basic_json<IndexedOrderedMap>;

// Every file the program keeps (projects, settings, backups, profiles,
// configuration) is written by this one writer so that existing files
// round-trip byte for byte: two-space indentation, keys in insertion order,
// integers without a decimal point, reals in their shortest round-trip form
// with at least one decimal, bare NaN / Infinity / -Infinity tokens, and no
// newline after the closing brace.
namespace json_io {

enum class TextMode {
    AsciiEscaped, // every non-ASCII character as a lowercase \uXXXX escape
    Utf8,         // non-ASCII characters written as they are
};

// Nesting deeper than this is refused by the reader; real documents stay far below.
inline constexpr int MAX_DEPTH = 256;
// Files larger than this are refused by the reader before they are loaded.
inline constexpr qint64 MAX_FILE_BYTES = 256LL * 1024 * 1024;

std::string dump(const Json& value, TextMode mode = TextMode::AsciiEscaped);

// Parses JSON text, accepting the non-finite tokens the writer produces.
// On failure returns nullopt and, when given, a readable reason in `error`.
std::optional<Json> parse(std::string_view text, std::string* error = nullptr);

std::optional<Json> read_file(const QString& path, std::string* error = nullptr);

// Writes the document in the file convention through the one atomic writer
// (atomic_file::write): on failure the destination is untouched and the
// result says why.
FileWriteResult write_file_atomic(const QString& path, const Json& value, TextMode mode);

// The same for text already written in the file convention.
FileWriteResult write_text_atomic(const QString& path, std::string_view text);

} // namespace json_io
} // namespace divuzez
