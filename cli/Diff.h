#pragma once
// The plant against a saved list (`lanvero diff FILE`, and what `apply --dry-run`
// would change): the file is what export --format csv or json writes, or an apply
// file. Gateways are matched by MAC address (and family, where the file names
// it); each field the file names is compared as text, numbers by value, so that
// 1 and "0x00000001" are the same type code. A field the file leaves empty or out
// is not compared.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/PlantDiff.h"

namespace lanvero::cli {

// core/PlantDiff.h: the file's gateways, the plant's, and what differs.
using lanvero::DiffPlant;
using lanvero::FieldChange;
using lanvero::GatewayRef;
using lanvero::ListedGateway;
using lanvero::PlantDiff;
using lanvero::PlantGateways;
using lanvero::ReadGatewayList;

// One line per difference, then the summary (or that nothing differs), in the
// chosen language; `fileName` names the file in them.
std::string DiffTable(const PlantDiff& diff, const std::string& fileName, std::size_t compared);
// {"changed": [{mac, ip, field, file, plant}], "missing": [{mac, ip}], "new": [...],
// "duplicate": [...]}.
std::string DiffJson(const PlantDiff& diff);

}  // namespace lanvero::cli
