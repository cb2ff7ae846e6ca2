#pragma once
// JSON as the export files and the command line have it (RFC 8259). The reader keeps the
// line each value starts on, so a problem in an apply file names its line; it
// never reads past the text, never throws, and refuses nesting deeper than
// kMaxDepth. The writer prints objects with their members in the order given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanvero {

struct JsonMember;

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // String: the decoded text; Number: the literal as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in file order
    int line = 1;                     // where the value starts
    std::vector<int> memberLines;     // line of each member's name

    // A Number without fraction or exponent that fits, else nullopt.
    std::optional<int64_t> Integer() const;
    // An Object's first member of that name, else nullptr.
    const JsonValue* Find(std::string_view name) const;
};

// A named struct rather than std::pair: a pair of a type still incomplete inside
// its own definition is not accepted by every standard library and compiler.
struct JsonMember {
    JsonMember(std::string name, JsonValue value)
        : first(std::move(name)), second(std::move(value)) {}
    std::string first;
    JsonValue second;
};

inline constexpr int kMaxJsonDepth = 64;

struct JsonError {
    int line = 1;
    std::string what;  // English detail, e.g. "expected ',' or ']'"
};

// The one value the text holds (white space around it allowed), or the error.
std::optional<JsonValue> ParseJson(std::string_view text, JsonError& error);

// A JSON string literal for text (UTF-8 passed through, controls escaped).
std::string JsonQuote(std::string_view text);

// One member value of an object being written.
struct JsonField {
    enum class Kind { Null, Bool, Number, String };
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t number = 0;
    std::string text;

    static JsonField Null() { return {}; }
    static JsonField Bool(bool b) { return {Kind::Bool, b, 0, {}}; }
    static JsonField Number(int64_t n) { return {Kind::Number, false, n, {}}; }
    static JsonField String(std::string s) { return {Kind::String, false, 0, std::move(s)}; }
    // A string, or null when it is empty.
    static JsonField StringOrNull(std::string s) {
        return s.empty() ? Null() : String(std::move(s));
    }
};
using JsonObject = std::vector<std::pair<std::string, JsonField>>;

// "{\n  \"a\": 1,\n ...}" with members indented by `indent` + 2 blanks.
std::string WriteJsonObject(const JsonObject& object, int indent = 0);
// "{"a":1,...}" on one line, without blanks: a line of a JSON-lines file.
std::string WriteJsonLine(const JsonObject& object);
// An array of objects, one per element, ending in a newline.
std::string WriteJsonArray(const std::vector<JsonObject>& objects);

}  // namespace lanvero
