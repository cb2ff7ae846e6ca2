#include "cli/Targets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/Options.h"
#include "cli/Texts.h"
#include "cli/Values.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {

// A targets file is a short list, never a dump of something else.
constexpr std::streamsize kMostFileBytes = 1 << 20;
constexpr int kWatchStepMs = 4;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

class Collector {
public:
    explicit Collector(TargetParse& out) : out_(out) {}

    // One address or range; false (with the error set) when it is refused.
    bool Add(std::string_view entry, const std::string& label) {
        const std::size_t slash = entry.find('/');
        const auto address = ParseStrictIPv4(entry.substr(0, slash));
        std::optional<long> prefix = 32;
        if (slash != std::string_view::npos) prefix = ParseNumber(entry.substr(slash + 1), 0, 32);
        if (!address || !prefix) {
            out_.error = Msg(txt::kBadTargetEntry, {label, std::string(entry)});
            return false;
        }
        if (*prefix < kWidestTargetPrefix) {
            out_.error = Msg(txt::kTargetRangeTooWide,
                             {label, std::string(entry), std::to_string(kWidestTargetPrefix),
                              std::to_string(kMostTargets)});
            return false;
        }
        const uint32_t hostBits = 32 - static_cast<uint32_t>(*prefix);
        const uint32_t size = hostBits == 0 ? 1u : (1u << hostBits);
        const uint32_t first = *address & ~(size - 1);
        // Every address the range holds: whether an edge is a network's own address
        // or its broadcast only the adapters' subnets tell (BuildReach), as a plant
        // swept in small ranges has hosts at their edges.
        for (uint32_t i = 0; i < size; ++i) {
            const uint32_t a = first + i;
            if (!seen_.insert(a).second) continue;
            if (out_.addresses.size() >= kMostTargets) {
                out_.error =
                    Msg(txt::kTooManyTargetAddresses,
                        {label, std::to_string(kMostTargets), std::to_string(kWidestTargetPrefix)});
                return false;
            }
            out_.addresses.push_back(a);
        }
        return true;
    }

    void Fail(std::string error) { out_.error = std::move(error); }

private:
    TargetParse& out_;
    std::set<uint32_t> seen_;
};

bool AddList(Collector& collector, std::string_view list, const std::string& label) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view entry = Trim(list.substr(start, comma - start));
        // "a,,b" or "a," is a typo, never nothing to ask.
        if (entry.empty() && (comma < list.size() || start > 0)) {
            collector.Fail(Msg(txt::kEmptyTargetEntry, {label, std::string(list)}));
            return false;
        }
        if (!entry.empty() && !collector.Add(entry, label)) return false;
        start = comma + 1;
    }
    return true;
}

}  // namespace

TargetParse ParseTargetList(std::string_view list, const std::string& label) {
    TargetParse out;
    Collector collector(out);
    AddList(collector, list, label);
    return out;
}

TargetParse ParseTargetsOption(const std::string& value) {
    if (!value.starts_with("@")) return ParseTargetList(value, "--targets");
    TargetParse out;
    const std::string path = value.substr(1);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out.error = Msg(txt::kFileUnreadable, {path, std::strerror(errno)});
        return out;
    }
    std::string text(static_cast<std::size_t>(kMostFileBytes) + 1, '\0');
    file.read(text.data(), kMostFileBytes + 1);
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > static_cast<std::size_t>(kMostFileBytes)) {
        out.error = Msg(txt::kTargetsFileTooLarge, {path, std::to_string(kMostFileBytes)});
        return out;
    }
    Collector collector(out);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string_view entry = line;
        entry = Trim(entry.substr(0, entry.find('#')));
        if (!AddList(collector, entry, path + ":" + std::to_string(number))) break;
    }
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> AdapterSubnets() {
    std::vector<std::pair<uint32_t, uint32_t>> subnets;
    for (const AdapterAddress& adapter : ActiveNetwork().Adapters()) {
        const auto address = ParseStrictIPv4(adapter.address);
        const auto mask = ParseStrictIPv4(adapter.mask);
        if (address && mask && *address != 0) subnets.emplace_back(*address, *mask);
    }
    return subnets;
}

std::optional<UsageError> CheckReach(const Invocation& in) {
    if (in.read != ReadStrategy::Exact) return std::nullopt;
    const std::pair<bool, const char*> options[] = {{in.targets.has_value(), "--targets"},
                                                    {in.noBroadcast, "--no-broadcast"},
                                                    {in.searchMs.has_value(), "--search-ms"},
                                                    {in.expect.has_value(), "--expect"}};
    for (const auto& [given, name] : options) {
        if (given) return UsageError{Msg(txt::kNotWithSequential, {name})};
    }
    return std::nullopt;
}

std::optional<std::string> BuildReach(const Invocation& in, const std::string& profileTargets,
                                      const std::vector<std::pair<uint32_t, uint32_t>>& subnets,
                                      SearchReach& out) {
    out = SearchReach{};
    if (in.targets) {
        out.targets = *in.targets;
    } else if (!profileTargets.empty()) {
        TargetParse parsed = ParseTargetList(profileTargets, "Targets");
        if (parsed.error) return parsed.error;
        out.targets = std::move(parsed.addresses);
    }
    if (in.command == Command::Show && in.target) {
        const Target target = *in.target;
        if (target.kind == Target::Kind::Address &&
            std::find(out.targets.begin(), out.targets.end(), target.address) == out.targets.end())
            out.targets.insert(out.targets.begin(), target.address);
        out.endsWith = [target](int, const std::array<uint8_t, 6>& mac, uint32_t from) {
            if (target.kind == Target::Kind::Address) return from == target.address;
            return NormaliseMac(MacText(mac)) == target.mac;
        };
        // The search reply names every gateway: only the one shown is read.
        out.reads = out.endsWith;
    }
    // set reads only its gateway, but hears the whole search: the address checks
    // look at every address that answered.
    if (in.command == Command::Set && in.target) {
        const Target target = *in.target;
        out.reads = [target](int, const std::array<uint8_t, 6>& mac, uint32_t from) {
            if (target.kind == Target::Kind::Address) return from == target.address;
            return NormaliseMac(MacText(mac)) == target.mac;
        };
    }
    // reset-ip's read after the IP-SETUP looks for its gateway only.
    if (in.command == Command::ResetIp && in.resetMac) {
        const std::array<uint8_t, 6> wanted = *in.resetMac;
        out.reads = [wanted](int, const std::array<uint8_t, 6>& mac, uint32_t) {
            return mac == wanted;
        };
        out.endsWith = out.reads;
    }
    // A subnet of this computer's own network and broadcast addresses are no hosts.
    std::erase_if(out.targets, [&subnets](uint32_t a) {
        return std::any_of(subnets.begin(), subnets.end(), [a](const auto& subnet) {
            const uint32_t mask = subnet.second;
            if (mask >= 0xFFFFFFFEu || (a & mask) != (subnet.first & mask)) return false;
            return (a & ~mask) == 0 || (a & ~mask) == ~mask;
        });
    });
    out.broadcast = !in.noBroadcast;
    if (!out.broadcast && out.targets.empty()) return Msg(txt::kNoBroadcastNoTargets);
    out.searchWindowMs = in.searchMs.value_or(0);
    out.expect = in.expect.value_or(0);
    // watch reads again and again: a coarser step keeps it well under 1 % of a core.
    if (in.command == Command::Watch) out.stepMs = kWatchStepMs;
    out.localSubnets = subnets;
    return std::nullopt;
}

}  // namespace lanvero::cli
