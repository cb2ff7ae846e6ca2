#pragma once
// The addresses a refresh asks by unicast beside the broadcast search: gateways
// behind routers, which no broadcast reaches. A LIST is IPv4 addresses and CIDR
// ranges, comma-separated, as the command line's --targets and the profile's
// Targets= take it. A range names every address it holds: 10.30.0.0/28 is
// 10.30.0.0 to 10.30.0.15 (a reader leaves out an adapter subnet's own network
// and broadcast addresses). Ranges wider than a /20 are refused, and so is a list
// of more than a /20's addresses in all, so that one typo never floods a plant;
// so is an empty entry ("a,,b").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace lanvero {

inline constexpr int kWidestTargetPrefix = 20;
inline constexpr std::size_t kMostTargets = std::size_t{1} << (32 - kWidestTargetPrefix);

// Why a LIST was refused; the error's text is the problem, in the chosen language,
// naming the list's origin and the entry.
enum class TargetListProblem {
    BadEntry,          // no IPv4 address or CIDR range
    RangeTooWide,      // wider than a /20
    TooManyAddresses,  // more than a /20's addresses in all
    EmptyEntry,        // "a,,b" or "a,"
    FileUnreadable,    // --targets @FILE: the file cannot be read; errno where known
    FileTooLarge,      // --targets @FILE: more bytes than such a file may have
};

// Collects the entries of one or more lists into one list of addresses, in the order
// given, each once.
class TargetCollector {
public:
    explicit TargetCollector(std::vector<uint32_t>& out) : out_(out) {}
    // One address or range, or the error when it is refused.
    Result<void> Add(std::string_view entry, const std::string& label);
    // A LIST; blanks around an entry are passed over, an empty entry is refused.
    Result<void> AddList(std::string_view list, const std::string& label);

private:
    std::vector<uint32_t>& out_;
    std::set<uint32_t> seen_;
};

// A LIST's addresses in the order given, each once, or the problem; `label` names its
// origin in a message ("--targets", "Targets").
Result<std::vector<uint32_t>> ParseTargetList(std::string_view list, const std::string& label);

// This computer's adapters' subnets (address, mask), on the active network.
std::vector<std::pair<uint32_t, uint32_t>> AdapterSubnets();

// Leaves out of `targets` the network and broadcast address of each of `subnets`
// (a /31 or /32 has none): no host answers there, and a reply from there is none.
void DropSubnetEdges(std::vector<uint32_t>& targets,
                     const std::vector<std::pair<uint32_t, uint32_t>>& subnets);

}  // namespace lanvero
