#include "core/Json.h"

#include <cstdio>
#include <limits>

namespace lanvero {

namespace {

class Reader {
public:
    Reader(std::string_view text, JsonError& error) : text_(text), error_(error) {}

    std::optional<JsonValue> Document() {
        SkipSpace();
        auto value = Value(0);
        if (!value) return std::nullopt;
        SkipSpace();
        if (pos_ != text_.size()) return Fail("unexpected text after the value");
        return value;
    }

private:
    std::nullopt_t Fail(const char* what) {
        error_.line = line_;
        error_.what = what;
        return std::nullopt;
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }

    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth) {
        if (depth >= kMaxJsonDepth) return Fail("nested too deeply");
        JsonValue value;
        value.line = line_;
        switch (Peek()) {
            case '{':
                return Object(depth, value);
            case '[':
                return Array(depth, value);
            case '"': {
                auto s = String();
                if (!s) return std::nullopt;
                value.type = JsonValue::Type::String;
                value.text = std::move(*s);
                return value;
            }
            case 't':
            case 'f':
            case 'n':
                if (Literal("true")) {
                    value.type = JsonValue::Type::Bool;
                    value.boolean = true;
                } else if (Literal("false")) {
                    value.type = JsonValue::Type::Bool;
                } else if (Literal("null")) {
                    value.type = JsonValue::Type::Null;
                } else {
                    return Fail("unknown word");
                }
                return value;
            default:
                return Number(value);
        }
    }

    std::optional<JsonValue> Object(int depth, JsonValue& value) {
        value.type = JsonValue::Type::Object;
        ++pos_;
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return value;
        }
        for (;;) {
            SkipSpace();
            if (Peek() != '"') return Fail("expected a member name in quotes");
            const int nameLine = line_;
            auto name = String();
            if (!name) return std::nullopt;
            SkipSpace();
            if (Peek() != ':') return Fail("expected ':' after the member name");
            ++pos_;
            SkipSpace();
            auto member = Value(depth + 1);
            if (!member) return std::nullopt;
            value.members.emplace_back(std::move(*name), std::move(*member));
            value.memberLines.push_back(nameLine);
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == '}') {
                ++pos_;
                return value;
            }
            return Fail("expected ',' or '}'");
        }
    }

    std::optional<JsonValue> Array(int depth, JsonValue& value) {
        value.type = JsonValue::Type::Array;
        ++pos_;
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return value;
        }
        for (;;) {
            SkipSpace();
            auto item = Value(depth + 1);
            if (!item) return std::nullopt;
            value.items.push_back(std::move(*item));
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            if (Peek() == ']') {
                ++pos_;
                return value;
            }
            return Fail("expected ',' or ']'");
        }
    }

    std::optional<JsonValue> Number(JsonValue& value) {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        if (Peek() == '-') ++pos_;
        if (Peek() == '0') {
            ++pos_;
        } else if (digits() == 0) {
            return Fail("expected a value");
        }
        if (Peek() == '.') {
            ++pos_;
            if (digits() == 0) return Fail("expected digits after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (digits() == 0) return Fail("expected digits in the exponent");
        }
        value.type = JsonValue::Type::Number;
        value.text = std::string(text_.substr(start, pos_ - start));
        return value;
    }

    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    std::optional<uint32_t> Hex4() {
        if (pos_ + 4 > text_.size()) return std::nullopt;
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) return std::nullopt;
            code = code * 16 + static_cast<uint32_t>(d);
        }
        return code;
    }

    std::optional<std::string> String() {
        ++pos_;  // the opening quote
        std::string out;
        for (;;) {
            if (AtEnd()) {
                Fail("unterminated string");
                return std::nullopt;
            }
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("control character in a string");
                return std::nullopt;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (AtEnd()) {
                Fail("unterminated string");
                return std::nullopt;
            }
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    auto code = Hex4();
                    if (!code) {
                        Fail("bad \\u escape");
                        return std::nullopt;
                    }
                    if (*code >= 0xD800 && *code < 0xDC00) {
                        // A high surrogate needs its low half.
                        if (!Literal("\\u")) {
                            Fail("lone surrogate in \\u escape");
                            return std::nullopt;
                        }
                        auto low = Hex4();
                        if (!low || *low < 0xDC00 || *low >= 0xE000) {
                            Fail("lone surrogate in \\u escape");
                            return std::nullopt;
                        }
                        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (*code >= 0xDC00 && *code < 0xE000) {
                        Fail("lone surrogate in \\u escape");
                        return std::nullopt;
                    }
                    AppendUtf8(out, *code);
                    break;
                }
                default:
                    Fail("unknown escape in a string");
                    return std::nullopt;
            }
        }
    }

    std::string_view text_;
    JsonError& error_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

void Indent(std::string& out, int blanks) { out.append(static_cast<std::size_t>(blanks), ' '); }

}  // namespace

std::optional<int64_t> JsonValue::Integer() const {
    if (type != Type::Number || text.find_first_of(".eE") != std::string::npos) return std::nullopt;
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    if (digits.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return negative ? -value : value;
}

const JsonValue* JsonValue::Find(std::string_view name) const {
    for (const auto& [key, value] : members) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text, JsonError& error) {
    Reader reader(text, error);
    return reader.Document();
}

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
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
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    out += '"';
    return out;
}

namespace {

std::string FieldText(const JsonField& field) {
    switch (field.kind) {
        case JsonField::Kind::Null:
            return "null";
        case JsonField::Kind::Bool:
            return field.boolean ? "true" : "false";
        case JsonField::Kind::Number:
            return std::to_string(field.number);
        case JsonField::Kind::String:
            return JsonQuote(field.text);
    }
    return "null";
}

}  // namespace

std::string WriteJsonObject(const JsonObject& object, int indent) {
    std::string out = "{\n";
    for (std::size_t i = 0; i < object.size(); ++i) {
        const auto& [name, field] = object[i];
        Indent(out, indent + 2);
        out += JsonQuote(name) + ": " + FieldText(field);
        out += i + 1 < object.size() ? ",\n" : "\n";
    }
    Indent(out, indent);
    out += "}";
    return out;
}

std::string WriteJsonLine(const JsonObject& object) {
    std::string text = "{";
    for (const auto& [name, value] : object) {
        if (text.size() > 1) text += ',';
        text += JsonQuote(name) + ":" + FieldText(value);
    }
    return text + "}";
}

std::string WriteJsonArray(const std::vector<JsonObject>& objects) {
    if (objects.empty()) return "[]\n";
    std::string out = "[\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Indent(out, 2);
        out += WriteJsonObject(objects[i], 2);
        out += i + 1 < objects.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

}  // namespace lanvero
