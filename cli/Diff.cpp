/*
 * Prints a finished comparison of a saved list with the plant, either as lines of text in the
 * chosen language or as one JSON object. Both forms walk the same four lists of the PlantDiff and
 * only read them. The text has a line per entry and closes with counts, while the JSON keeps its
 * four keys even where a list is empty, so a reader can rely on them.
 */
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

std::string Name(const std::string& mac, const std::string& ip) {
    return ip.empty() ? mac : mac + " (" + ip + ")";
}

// An empty value shows as a dash, so that the sentence around it has no gap.
std::string Shown(const std::string& value) { return value.empty() ? "-" : value; }

}  // namespace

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
    // The summary counts gateways, not fields. Keyed by the normalised MAC, a gateway whose port
    // and mode both differ adds two lines above but only 1 here.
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
    // The objects sit one level inside the outer object, hence the four blanks here and the 4
    // given to the writer. JSON allows no comma after the last element, so only the earlier ones
    // get one.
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
