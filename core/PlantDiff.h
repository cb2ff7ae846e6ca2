#pragma once
// The plant against a saved list: the file is what the command line's export
// writes (CSV or JSON), or an apply file. Gateways are matched by MAC address (and
// family, where the file names it); each field the file names is compared as text,
// numbers by value, so that 1 and "0x00000001" are the same type code. A field the
// file leaves empty or out is not compared. The command line's diff and apply
// print it, the window's restore marks it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GatewayTable.h"
#include "platform/Result.h"

namespace lanvero {

// One gateway of the file: its fields as texts, in the file's order.
struct ListedGateway {
    int line = 1;
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string* Field(std::string_view name) const;
};

// Why a saved list was not read; the error's text words it ("plant.csv:3: ...").
enum class ListProblem {
    Syntax,  // no JSON or CSV
    Shape,   // not a list of gateways, or a record of another length than the header
    NoMac,   // a gateway without a MAC address
};

// The file's gateways, or the problem.
Result<std::vector<ListedGateway>> ReadGatewayList(std::string_view text, const std::string& name);
// The plant's rows the same way, with the field names of export.
std::vector<ListedGateway> PlantGateways(const GatewayTable& table);

struct FieldChange {
    std::string mac, ip;  // of the gateway on the plant
    std::string field, inFile, onPlant;
};
struct GatewayRef {
    std::string mac, ip;
};
struct PlantDiff {
    std::vector<FieldChange> changed;
    std::vector<GatewayRef> missing;  // in the file, did not answer
    std::vector<GatewayRef> added;    // answered, not in the file
    // A further answer with a MAC of the file that another gateway already matched.
    std::vector<GatewayRef> duplicates;
    bool Empty() const {
        return changed.empty() && missing.empty() && added.empty() && duplicates.empty();
    }
};

PlantDiff DiffPlant(const std::vector<ListedGateway>& file,
                    const std::vector<ListedGateway>& plant);

}  // namespace lanvero
