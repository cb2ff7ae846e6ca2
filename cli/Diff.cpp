#include "cli/Diff.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/TextIds.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {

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

std::optional<std::vector<ListedGateway>> FromJson(const JsonValue& json, const std::string& name,
                                                   std::string& error) {
    std::vector<ListedGateway> out;
    for (const JsonValue& item : json.items) {
        if (item.type != JsonValue::Type::Object) {
            error = Msg(txt::kJsonNotObject, {Place(name, item.line)});
            return std::nullopt;
        }
        ListedGateway gateway;
        gateway.line = item.line;
        for (const auto& [key, value] : item.members)
            gateway.fields.emplace_back(key, ValueText(value));
        out.push_back(std::move(gateway));
    }
    return out;
}

std::optional<std::vector<ListedGateway>> FromCsv(const std::vector<CsvRecord>& records,
                                                  const std::string& name, std::string& error) {
    std::vector<ListedGateway> out;
    if (records.empty()) return out;
    const std::vector<std::string>& header = records.front().fields;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != header.size()) {
            error = Msg(txt::kCsvFieldCount,
                        {Place(name, record.line), std::to_string(record.fields.size()),
                         std::to_string(header.size())});
            return std::nullopt;
        }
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

std::string Name(const std::string& mac, const std::string& ip) {
    return ip.empty() ? mac : mac + " (" + ip + ")";
}

std::string Shown(const std::string& value) { return value.empty() ? "-" : value; }

}  // namespace

const std::string* ListedGateway::Field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::optional<std::vector<ListedGateway>> ReadGatewayList(std::string_view text,
                                                          const std::string& name,
                                                          std::string& error) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") first = text.find_first_not_of(" \t\r\n", 3);
    std::optional<std::vector<ListedGateway>> out;
    if (first != std::string_view::npos && (text[first] == '[' || text[first] == '{')) {
        JsonError jsonError;
        const auto json = ParseJson(text, jsonError);
        if (!json) {
            error = Msg(txt::kJsonSyntax, {Place(name, jsonError.line), jsonError.what});
            return std::nullopt;
        }
        if (json->type != JsonValue::Type::Array) {
            error = Msg(txt::kJsonNotArray, {Place(name, json->line)});
            return std::nullopt;
        }
        out = FromJson(*json, name, error);
    } else {
        CsvError csvError;
        const auto records = ParseCsv(text, csvError);
        if (!records) {
            error = Msg(txt::kCsvSyntax, {Place(name, csvError.line), csvError.what});
            return std::nullopt;
        }
        if (records->empty() ||
            std::find(records->front().fields.begin(), records->front().fields.end(), kMac) ==
                records->front().fields.end()) {
            error = Msg(txt::kDiffBadFile, {name});
            return std::nullopt;
        }
        out = FromCsv(*records, name, error);
    }
    if (!out) return std::nullopt;
    for (const ListedGateway& gateway : *out) {
        const std::string* mac = gateway.Field(kMac);
        if (!mac || NormaliseMac(*mac).size() != 12) {
            error = Msg(txt::kDiffNoMac, {name, std::to_string(gateway.line)});
            return std::nullopt;
        }
    }
    return out;
}

std::vector<ListedGateway> PlantGateways(const GatewayTable& table) {
    // Through export's own JSON, so that both sides are the same texts.
    JsonError error;
    const auto json = ParseJson(GatewaysJson(table), error);
    std::string ignored;
    if (!json) return {};
    return FromJson(*json, "", ignored).value_or(std::vector<ListedGateway>{});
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

std::string DiffTable(const PlantDiff& diff, const std::string& fileName, std::size_t compared) {
    std::string out;
    for (const FieldChange& c : diff.changed)
        out += Msg(txt::kDiffChanged,
                   {Name(c.mac, c.ip), c.field, Shown(c.inFile), Shown(c.onPlant)}) +
               "\n";
    for (const GatewayRef& g : diff.missing)
        out += Msg(txt::kDiffMissing, {Name(g.mac, g.ip), fileName}) + "\n";
    for (const GatewayRef& g : diff.added)
        out += Msg(txt::kDiffNew, {Name(g.mac, g.ip), fileName}) + "\n";
    for (const GatewayRef& g : diff.duplicates)
        out += Msg(txt::kDiffDuplicate, {Name(g.mac, g.ip), fileName}) + "\n";
    if (diff.Empty()) return Msg(txt::kDiffNone, {std::to_string(compared), fileName}) + "\n";
    std::map<std::string, bool> changedGateways;
    for (const FieldChange& c : diff.changed) changedGateways[NormaliseMac(c.mac)] = true;
    return out +
           Msg(txt::kDiffSummary,
               {std::to_string(changedGateways.size()), std::to_string(diff.missing.size()),
                std::to_string(diff.added.size())}) +
           "\n";
}

std::string DiffJson(const PlantDiff& diff) {
    auto refs = [](const std::vector<GatewayRef>& list) {
        std::vector<JsonObject> objects;
        for (const GatewayRef& g : list)
            objects.push_back(
                {{kMac, JsonField::String(g.mac)}, {kIp, JsonField::StringOrNull(g.ip)}});
        return objects;
    };
    std::vector<JsonObject> changed;
    for (const FieldChange& c : diff.changed) {
        changed.push_back({{kMac, JsonField::String(c.mac)},
                           {kIp, JsonField::StringOrNull(c.ip)},
                           {"field", JsonField::String(c.field)},
                           {"file", JsonField::StringOrNull(c.inFile)},
                           {"plant", JsonField::StringOrNull(c.onPlant)}});
    }
    auto array = [](const std::vector<JsonObject>& objects) {
        if (objects.empty()) return std::string("[]");
        std::string text = "[\n";
        for (std::size_t i = 0; i < objects.size(); ++i)
            text +=
                "    " + WriteJsonObject(objects[i], 4) + (i + 1 < objects.size() ? ",\n" : "\n");
        return text + "  ]";
    };
    return "{\n  \"changed\": " + array(changed) +
           ",\n  \"missing\": " + array(refs(diff.missing)) +
           ",\n  \"new\": " + array(refs(diff.added)) +
           ",\n  \"duplicate\": " + array(refs(diff.duplicates)) + "\n}\n";
}

}  // namespace lanvero::cli
