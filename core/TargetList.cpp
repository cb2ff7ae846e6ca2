#include "core/TargetList.h"

#include <algorithm>

#include "core/TypedValues.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

constexpr int kStringBadTargetEntry = 4600;
constexpr int kStringTargetRangeTooWide = 4601;
constexpr int kStringTooManyTargetAddresses = 4602;
constexpr int kStringEmptyTargetEntry = 4611;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::optional<uint32_t> StrictAddress(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (text.empty() || blank(text.front()) || blank(text.back()) || !IsTypedAddress(text))
        return std::nullopt;
    return ParseDottedIPv4(text);
}

std::optional<int> Prefix(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 32) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

Result<void> TargetCollector::Add(std::string_view entry, const std::string& label) {
    const std::size_t slash = entry.find('/');
    const auto address = StrictAddress(entry.substr(0, slash));
    std::optional<int> prefix = 32;
    if (slash != std::string_view::npos) prefix = Prefix(entry.substr(slash + 1));
    if (!address || !prefix)
        return Error(TargetListProblem::BadEntry, 0,
                     StrWith(kStringBadTargetEntry, {label, entry}));
    if (*prefix < kWidestTargetPrefix)
        return Error(
            TargetListProblem::RangeTooWide, 0,
            StrWith(kStringTargetRangeTooWide, {label, entry, std::to_string(kWidestTargetPrefix),
                                                std::to_string(kMostTargets)}));
    const uint32_t hostBits = 32 - static_cast<uint32_t>(*prefix);
    const uint32_t size = hostBits == 0 ? 1u : (1u << hostBits);
    const uint32_t first = *address & ~(size - 1);
    // Every address the range holds: whether an edge is a network's own address or
    // its broadcast only the adapters' subnets tell (the command line's BuildReach),
    // as a plant swept in small ranges has hosts at their edges.
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t a = first + i;
        if (!seen_.insert(a).second) continue;
        if (out_.size() >= kMostTargets)
            return Error(
                TargetListProblem::TooManyAddresses, 0,
                StrWith(kStringTooManyTargetAddresses, {label, std::to_string(kMostTargets),
                                                        std::to_string(kWidestTargetPrefix)}));
        out_.push_back(a);
    }
    return Ok();
}

Result<void> TargetCollector::AddList(std::string_view list, const std::string& label) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view entry = Trim(list.substr(start, comma - start));
        // "a,,b" or "a," is a typo, never nothing to ask.
        if (entry.empty() && (comma < list.size() || start > 0))
            return Error(TargetListProblem::EmptyEntry, 0,
                         StrWith(kStringEmptyTargetEntry, {label, list}));
        if (!entry.empty()) {
            if (Result<void> added = Add(entry, label); !added) return added;
        }
        start = comma + 1;
    }
    return Ok();
}

Result<std::vector<uint32_t>> ParseTargetList(std::string_view list, const std::string& label) {
    std::vector<uint32_t> out;
    TargetCollector collector(out);
    if (Result<void> added = collector.AddList(list, label); !added)
        return std::move(added.error());
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> AdapterSubnets() {
    std::vector<std::pair<uint32_t, uint32_t>> subnets;
    for (const AdapterAddress& adapter : ActiveNetwork().Adapters()) {
        const auto address = StrictAddress(adapter.address);
        const auto mask = StrictAddress(adapter.mask);
        if (address && mask && *address != 0) subnets.emplace_back(*address, *mask);
    }
    return subnets;
}

void DropSubnetEdges(std::vector<uint32_t>& targets,
                     const std::vector<std::pair<uint32_t, uint32_t>>& subnets) {
    std::erase_if(targets, [&subnets](uint32_t a) {
        return std::any_of(subnets.begin(), subnets.end(), [a](const auto& subnet) {
            const uint32_t mask = subnet.second;
            if (mask >= 0xFFFFFFFEu || (a & mask) != (subnet.first & mask)) return false;
            return (a & ~mask) == 0 || (a & ~mask) == ~mask;
        });
    });
}

}  // namespace lanvero
