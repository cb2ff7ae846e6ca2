#include "core/PlantDiff.h"

#include <algorithm>
#include <cstdlib>

#include "core/Csv.h"
#include "core/GatewayExport.h"
#include "core/Json.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

// The readers' messages, in the string table.
constexpr int kJsonSyntax = 3401;
constexpr int kJsonNotArray = 3402;
constexpr int kJsonNotObject = 3403;
constexpr int kCsvSyntax = 3407;
constexpr int kCsvFieldCount = 3408;
constexpr int kDiffBadFile = 4625;
constexpr int kDiffNoMac = 4626;

std::string Msg(int stringId, const std::vector<std::string>& args = {}) {
    return FillNumbered(Str(stringId), args);
}

constexpr const char* kMac = "mac";
constexpr const char* kIp = "ip";
constexpr const char* kFamily = "family";

std::string Place(const std::string& name, int line) { return name + ":" + std::to_string(line); }

std::string ValueText(const JsonValue& value) {
    switch (value.type) {
        case JsonValue::Type::Bool:
            return value.boolean ? "true" : "false";
        case JsonValue::Type::Number:
        case JsonValue::Type::String:
            return value.text;
        default:
            return "";
    }
}

// A decimal or 0x-hex integer, whole text.
std::optional<long long> Integer(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

bool SameValue(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const auto x = Integer(a), y = Integer(b);
    return x && y && *x == *y;
}

Result<std::vector<ListedGateway>> FromJson(const JsonValue& json, const std::string& name) {
    std::vector<ListedGateway> out;
    for (const JsonValue& item : json.items) {
        if (item.type != JsonValue::Type::Object)
            return Error(ListProblem::Shape, 0, Msg(kJsonNotObject, {Place(name, item.line)}));
        ListedGateway gateway;
        gateway.line = item.line;
        for (const auto& [key, value] : item.members)
            gateway.fields.emplace_back(key, ValueText(value));
        out.push_back(std::move(gateway));
    }
    return out;
}

Result<std::vector<ListedGateway>> FromCsv(const std::vector<CsvRecord>& records,
                                           const std::string& name) {
    std::vector<ListedGateway> out;
    if (records.empty()) return out;
    const std::vector<std::string>& header = records.front().fields;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != header.size())
            return Error(
                ListProblem::Shape, 0,
                Msg(kCsvFieldCount, {Place(name, record.line), std::to_string(record.fields.size()),
                                     std::to_string(header.size())}));
        ListedGateway gateway;
        gateway.line = record.line;
        for (std::size_t f = 0; f < header.size(); ++f)
            gateway.fields.emplace_back(header[f], record.fields[f]);
        out.push_back(std::move(gateway));
    }
    return out;
}

// (normalised MAC, family or -1 when the file does not name it).
std::pair<std::string, int> KeyOf(const ListedGateway& gateway) {
    const std::string* mac = gateway.Field(kMac);
    const std::string* family = gateway.Field(kFamily);
    const auto number = family ? Integer(*family) : std::nullopt;
    return {mac ? NormaliseMac(*mac) : "", number ? static_cast<int>(*number) : -1};
}

GatewayRef RefOf(const ListedGateway& gateway) {
    const std::string* mac = gateway.Field(kMac);
    const std::string* ip = gateway.Field(kIp);
    return {mac ? *mac : "", ip ? *ip : ""};
}

}  // namespace

const std::string* ListedGateway::Field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) return &value;
    }
    return nullptr;
}

Result<std::vector<ListedGateway>> ReadGatewayList(std::string_view text, const std::string& name) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") first = text.find_first_not_of(" \t\r\n", 3);
    Result<std::vector<ListedGateway>> out = std::vector<ListedGateway>{};
    if (first != std::string_view::npos && (text[first] == '[' || text[first] == '{')) {
        JsonError jsonError;
        const auto json = ParseJson(text, jsonError);
        if (!json)
            return Error(ListProblem::Syntax, 0,
                         Msg(kJsonSyntax, {Place(name, jsonError.line), jsonError.what}));
        if (json->type != JsonValue::Type::Array)
            return Error(ListProblem::Shape, 0, Msg(kJsonNotArray, {Place(name, json->line)}));
        out = FromJson(*json, name);
    } else {
        CsvError csvError;
        const auto records = ParseCsv(text, csvError);
        if (!records)
            return Error(ListProblem::Syntax, 0,
                         Msg(kCsvSyntax, {Place(name, csvError.line), csvError.what}));
        if (records->empty() ||
            std::find(records->front().fields.begin(), records->front().fields.end(), kMac) ==
                records->front().fields.end())
            return Error(ListProblem::Shape, 0, Msg(kDiffBadFile, {name}));
        out = FromCsv(*records, name);
    }
    if (!out) return out;
    for (const ListedGateway& gateway : *out) {
        const std::string* mac = gateway.Field(kMac);
        if (!mac || NormaliseMac(*mac).size() != 12)
            return Error(ListProblem::NoMac, 0,
                         Msg(kDiffNoMac, {name, std::to_string(gateway.line)}));
    }
    return out;
}

std::vector<ListedGateway> PlantGateways(const GatewayTable& table) {
    // Through export's own JSON, so that both sides are the same texts.
    JsonError error;
    const auto json = ParseJson(GatewaysJson(table), error);
    if (!json) return {};
    Result<std::vector<ListedGateway>> gateways = FromJson(*json, "");
    return gateways ? std::move(*gateways) : std::vector<ListedGateway>{};
}

PlantDiff DiffPlant(const std::vector<ListedGateway>& file,
                    const std::vector<ListedGateway>& plant) {
    PlantDiff diff;
    std::vector<bool> matched(plant.size(), false);
    for (const ListedGateway& listed : file) {
        const auto [mac, family] = KeyOf(listed);
        std::size_t found = plant.size();
        for (std::size_t p = 0; p < plant.size() && found == plant.size(); ++p) {
            const auto key = KeyOf(plant[p]);
            if (!matched[p] && key.first == mac && (family < 0 || key.second == family)) found = p;
        }
        if (found == plant.size()) {
            diff.missing.push_back(RefOf(listed));
            continue;
        }
        matched[found] = true;
        const GatewayRef ref = RefOf(plant[found]);
        for (const auto& [field, value] : listed.fields) {
            if (field == kMac || value.empty()) continue;
            const std::string* now = plant[found].Field(field);
            if (!now || SameValue(value, *now)) continue;
            diff.changed.push_back({ref.mac, ref.ip, field, value, *now});
        }
    }
    for (std::size_t p = 0; p < plant.size(); ++p) {
        if (matched[p]) continue;
        // Its gateway is in the file, and another answer matched it: a duplicate.
        const auto key = KeyOf(plant[p]);
        const bool known = std::any_of(file.begin(), file.end(), [&key](const ListedGateway& l) {
            const auto [mac, family] = KeyOf(l);
            return mac == key.first && (family < 0 || family == key.second);
        });
        (known ? diff.duplicates : diff.added).push_back(RefOf(plant[p]));
    }
    return diff;
}

}  // namespace lanvero
