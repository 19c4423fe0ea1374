#pragma once

#include "core/support/json_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace divuzez {

// Writes JSON text in the file convention of json_io (two-space indentation,
// keys as given, the project's number and escaping rules) straight into a
// string, without building temporary values. A document that keeps live
// parts outside its JSON (the zone records) writes them in place through
// begin_object() / key() / end_object() instead of assembling a copy first.
class JsonWriter {
public:
    JsonWriter(std::string& out, json_io::TextMode mode) : out_(out), mode_(mode) {}

    // A whole value at the current place: the document itself, the next
    // item of an open array, or the value after key().
    void value(const Json& v);

    void begin_object();
    // The next member's key; its value follows with value() or begin_object().
    void key(std::string_view name);
    void end_object();
    void begin_array();
    void end_array();

private:
    // Separator and line break before an object member or array item.
    void next_item();
    // next_item() when the value is an item of an open array.
    void before_value();
    // Ends the innermost object or array; an empty one stays on one line.
    void close(char bracket);
    void newline(std::size_t level);
    void string(std::string_view text);

    std::string& out_;
    json_io::TextMode mode_;
    struct Level {
        bool array = false;
        bool has_items = false;
    };
    // The open objects and arrays, innermost last; their number is the
    // indentation level of the items.
    std::vector<Level> open_;
};

} // namespace divuzez
