// The command line's JSON reader (apply files): any text is one value or an error on
// a line of the text; a value written back is read to the same value, and written
// again to the same text.
#include <algorithm>
#include <string>

#include "FuzzInput.h"
#include "cli/Json.h"

using namespace lanvero;
using cli::JsonValue;

namespace {

// Recurses through arrays and objects and puts no blanks or line breaks between tokens, so [1, 2]
// comes out as [1,2]. Numbers go out as their stored text, with no conversion that could round
// them.
std::string Written(const JsonValue& v) {
    switch (v.type) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Bool:
            return v.boolean ? "true" : "false";
        case JsonValue::Type::Number:
            return v.text;
        case JsonValue::Type::String:
            return cli::JsonQuote(v.text);
        case JsonValue::Type::Array: {
            std::string out = "[";
            for (std::size_t i = 0; i < v.items.size(); ++i)
                out += (i ? "," : "") + Written(v.items[i]);
            return out + "]";
        }
        case JsonValue::Type::Object: {
            std::string out = "{";
            for (std::size_t i = 0; i < v.members.size(); ++i) {
                out += (i ? "," : "") + cli::JsonQuote(v.members[i].first) + ":" +
                       Written(v.members[i].second);
            }
            return out + "}";
        }
    }
    return {};
}

// Leaves out line and memberLines: the written text drops the breaks between tokens, so the second
// parse may number lines differently. Members are compared by position, so {"a":1,"b":2} and
// {"b":2,"a":1} count as different, and a repeated name must come back in its place.
bool Same(const JsonValue& a, const JsonValue& b) {
    // The sizes must agree before the loops below, which index b by a's length.
    if (a.type != b.type || a.boolean != b.boolean || a.text != b.text ||
        a.items.size() != b.items.size() || a.members.size() != b.members.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!Same(a.items[i], b.items[i])) return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        if (a.members[i].first != b.members[i].first ||
            !Same(a.members[i].second, b.members[i].second))
            return false;
    }
    return true;
}

// Every value's line, and each member name's, lies in the text.
bool LinesWithin(const JsonValue& v, int lines) {
    if (v.line < 1 || v.line > lines) return false;
    // memberLines runs parallel to members, one line for each name.
    if (v.type == JsonValue::Type::Object && v.memberLines.size() != v.members.size()) return false;
    for (int line : v.memberLines) {
        if (line < 1 || line > lines) return false;
    }
    for (const JsonValue& item : v.items) {
        if (!LinesWithin(item, lines)) return false;
    }
    for (const auto& member : v.members) {
        if (!LinesWithin(member.second, lines)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // One more than the line breaks: an empty text has one line, and "1\n" has two, so an error
    // reported after the last break is still in range.
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    cli::JsonError error;
    const std::optional<JsonValue> value = cli::ParseJson(text, error);
    if (!value) {
        FUZZ_CHECK(error.line >= 1 && error.line <= lines);
        FUZZ_CHECK(!error.what.empty());
        return 0;
    }
    FUZZ_CHECK(LinesWithin(*value, lines));

    const std::string written = Written(*value);
    cli::JsonError againError;
    const std::optional<JsonValue> again = cli::ParseJson(written, againError);
    // Must stand before the dereferences below; it also demands that the parser takes the quoting
    // and number texts that Written produces.
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(Same(*again, *value));
    FUZZ_CHECK(Written(*again) == written);
    return 0;
}
