#pragma once
// The addresses a command asks by unicast, beside the broadcast search: gateways
// behind routers, which no broadcast reaches. Given as --targets LIST (IPv4
// addresses and CIDR ranges, comma-separated), --targets @FILE (one a line, "#"
// starts a comment) or the edition's profile value Targets= (a LIST). A range
// names every address it holds: 10.30.0.0/28 is 10.30.0.0 to 10.30.0.15; only an
// adapter subnet's own network and broadcast addresses are left out (BuildReach),
// as the range's edges may well be hosts of a wider subnet. Ranges wider than a /20
// are refused, and so is a list of more than a /20's addresses in all, so that one
// typo never floods a plant; so is an empty entry ("a,,b").
//
// The fast read's search window covers the whole sweep however wide (core/
// TargetSearch.h), so no range is refused for its time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "core/TargetList.h"
#include "core/TargetSearch.h"
#include "platform/Result.h"

namespace lanvero::cli {

// --search-ms and --expect.
inline constexpr int kShortestSearchMs = 100;
inline constexpr int kLongestSearchMs = 60000;
inline constexpr int kMostExpected = 1000;

// The LIST itself is core's (core/TargetList.h), shared with the window.
using lanvero::kMostTargets;
using lanvero::kWidestTargetPrefix;
using lanvero::ParseTargetList;
using lanvero::TargetListProblem;
// The text of --targets: a LIST, or "@FILE" read as the header says.
Result<std::vector<uint32_t>> ParseTargetsOption(const std::string& value);

// The reach options that do not go with the others: --sequential reads exactly as
// the window does, so none of them go with it.
Result<void> CheckReach(const Invocation& in);

// Why a command has no reach; the error's text is the problem (exit 2).
enum class ReachProblem {
    BadProfileTargets,     // the profile's Targets= value does not parse
    NoBroadcastNoTargets,  // --no-broadcast with no targets to ask
};

// The fast read's reach for a command: the targets of --targets, else of the
// profile's Targets= value, without the adapter subnets' own network and broadcast
// addresses; the adapters' subnets; a `show` reads only its gateway and ends there,
// and `show IP` asks that address at once.
Result<SearchReach> BuildReach(const Invocation& in, const std::string& profileTargets,
                               const std::vector<std::pair<uint32_t, uint32_t>>& subnets);

}  // namespace lanvero::cli
