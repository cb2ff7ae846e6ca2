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

namespace lanvero {

inline constexpr int kWidestTargetPrefix = 20;
inline constexpr std::size_t kMostTargets = std::size_t{1} << (32 - kWidestTargetPrefix);

// Addresses in the order given, each once; the problem (in the chosen language,
// naming the list's origin and the entry) when there is one.
struct TargetParse {
    std::vector<uint32_t> addresses;
    std::optional<std::string> error;
};

// Collects the entries of one or more lists into one parse.
class TargetCollector {
public:
    explicit TargetCollector(TargetParse& out) : out_(out) {}
    // One address or range; false (with the error set) when it is refused.
    bool Add(std::string_view entry, const std::string& label);
    // A LIST; blanks around an entry are passed over, an empty entry is refused.
    bool AddList(std::string_view list, const std::string& label);

private:
    TargetParse& out_;
    std::set<uint32_t> seen_;
};

// A LIST; `label` names its origin in a message ("--targets", "Targets").
TargetParse ParseTargetList(std::string_view list, const std::string& label);

// This computer's adapters' subnets (address, mask), on the active network.
std::vector<std::pair<uint32_t, uint32_t>> AdapterSubnets();

// Leaves out of `targets` the network and broadcast address of each of `subnets`
// (a /31 or /32 has none): no host answers there, and a reply from there is none.
void DropSubnetEdges(std::vector<uint32_t>& targets,
                     const std::vector<std::pair<uint32_t, uint32_t>>& subnets);

}  // namespace lanvero
