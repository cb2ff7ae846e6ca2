#include "cli/ValueParsers.h"

#include <algorithm>
#include <cstdio>

#include "core/FormRules.h"
#include "core/GatewayLookup.h"
#include "core/TypedValues.h"
#include "protocol/AddressText.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Strings.h"

namespace lanvero::cli {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string Target::Text() const {
    return kind == Kind::Mac ? MacTextFromNormalised(mac) : FormatDotted(address);
}

std::optional<std::array<uint8_t, 6>> ParseMac(std::string_view text) {
    const std::string digits = CanonicalMac(text);
    if (digits.empty()) return std::nullopt;
    std::array<uint8_t, 6> mac{};
    for (std::size_t i = 0; i < mac.size(); ++i)
        mac[i] = static_cast<uint8_t>(HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]));
    return mac;
}

std::optional<Target> ParseTarget(std::string_view text) {
    if (std::string mac = CanonicalMac(text); !mac.empty()) {
        Target target;
        target.kind = Target::Kind::Mac;
        target.mac = std::move(mac);
        return target;
    }
    if (const auto address = ParseStrictIPv4(text)) {
        Target target;
        target.kind = Target::Kind::Address;
        target.address = *address;
        return target;
    }
    return std::nullopt;
}

std::string MacText(const std::array<uint8_t, 6>& mac) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return buf;
}

std::string MacTextFromNormalised(std::string_view twelveHexDigits) {
    const auto mac = ParseMac(twelveHexDigits);
    return mac ? MacText(*mac) : std::string(twelveHexDigits);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<int> ValueList::Find(std::string_view text) const {
    const std::string wanted = Lower(text);
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const std::string& name : names[i]) {
            if (name == wanted) return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (Lower(entries[i]) == wanted) return static_cast<int>(i);
    }
    if (AllDigits(text) && text.size() < 4) {
        const int index = std::stoi(std::string(text));
        if (index < static_cast<int>(entries.size())) return index;
    }
    return std::nullopt;
}

std::string ValueList::Spellings() const {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!out.empty()) out += '|';
        out += i < names.size() && !names[i].empty() ? names[i].front() : entries[i];
    }
    return out;
}

ValueList ModeList(int edition) {
    ValueList list{NamesOf(FormField::Mode).option, ListEntries(FormField::Mode, edition), {}};
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        list.names.push_back({ModeName(static_cast<int>(i))});
    return list;
}

namespace {
// A list of the form with the option of its field.
ValueList FormList(FormField field, std::vector<std::vector<std::string>> names = {}) {
    return {NamesOf(field).option, ListEntries(field, kEditionAdmin), std::move(names)};
}
}  // namespace

ValueList BaudList() { return FormList(FormField::Baud); }
ValueList DataBitsList() { return FormList(FormField::DataBits); }
ValueList StopBitsList() { return FormList(FormField::StopBits); }

ValueList ParityList() {
    return FormList(FormField::Parity, {{"none", "n"}, {"even", "e"}, {"odd", "o"}});
}

ValueList FlowList() {
    return FormList(FormField::Flow, {{"none"}, {"hardware", "rts-cts", "rtscts"}});
}

std::optional<uint32_t> ParseOemType(std::string_view text) {
    std::string hex = RemoveBlanks(text);
    if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.erase(0, 2);
    const bool isHex = !hex.empty() && hex.size() <= 8 &&
                       std::all_of(hex.begin(), hex.end(), [](char c) { return HexDigit(c) >= 0; });
    const std::string name = Lower(text);
    for (const GatewayType& type : kGatewayTypes) {
        if (isHex && LeadingHex(hex) == type.code) return type.code;
        if (Lower(LoadString(type.nameString, Language::English)) == name) return type.code;
    }
    return std::nullopt;
}

}  // namespace lanvero::cli
