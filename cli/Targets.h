#pragma once
// The addresses a command asks by unicast, beside the broadcast search: gateways
// behind routers, which no broadcast reaches. Given as --targets LIST (IPv4
// addresses and CIDR ranges, comma-separated), --targets @FILE (one a line, "#"
// starts a comment) or the edition's profile value Targets= (a LIST). A range
// names its hosts: 10.30.0.0/28 is 10.30.0.1 to 10.30.0.14; a /31 or /32 is every
// address it holds. Ranges wider than a /20 are refused, and so is a list of more
// than a /20's addresses in all, so that one typo never floods a plant.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "core/TargetList.h"
#include "core/TargetSearch.h"

namespace lanvero::cli {

// --search-ms and --expect.
inline constexpr int kShortestSearchMs = 100;
inline constexpr int kLongestSearchMs = 60000;
inline constexpr int kMostExpected = 1000;

// The LIST itself is core's (core/TargetList.h), shared with the window.
using lanvero::kMostTargets;
using lanvero::kWidestTargetPrefix;
using lanvero::ParseTargetList;
using lanvero::TargetParse;
// The text of --targets: a LIST, or "@FILE" read as the header says.
TargetParse ParseTargetsOption(const std::string& value);

// The reach options that do not go with the others: --sequential reads exactly as
// the window does, so none of them go with it.
std::optional<UsageError> CheckReach(const Invocation& in);

// This computer's adapters' subnets (address, mask), on the active network.
std::vector<std::pair<uint32_t, uint32_t>> AdapterSubnets();

// The fast read's reach for a command: the targets of --targets, else of the
// profile's Targets= value; the adapters' subnets; a `show` ends at its gateway, and
// `show IP` asks that address at once. Nullopt with the problem (exit 2) for a
// profile value that does not parse, or --no-broadcast with no targets.
std::optional<std::string> BuildReach(const Invocation& in, const std::string& profileTargets,
                                      const std::vector<std::pair<uint32_t, uint32_t>>& subnets,
                                      SearchReach& out);

}  // namespace lanvero::cli
