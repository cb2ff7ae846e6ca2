#include "core/AddressGuard.h"

#include <algorithm>
#include <cstdio>

#include "core/Gateway.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

constexpr uint32_t kLoopbackNet = 0x7F000000u;  // 127.0.0.0/8
constexpr uint32_t kClassA = 0xFF000000u;
constexpr uint32_t kFourBits = 0xF0000000u;
constexpr uint32_t kMulticastNet = 0xE0000000u;  // 224.0.0.0/4
constexpr uint32_t kReservedNet = 0xF0000000u;   // 240.0.0.0/4

std::string Text(int id, const std::vector<std::string>& args) {
    return FillNumbered(Str(id), args);
}

int PrefixLength(uint32_t mask) { return 32 - MaskToHostBits(mask); }

// A mask whose subnet has a network and a broadcast address: /31 and /32 have none.
bool HasHostRange(uint32_t mask) { return IsSubnetMask(mask) && PrefixLength(mask) <= 30; }

// The masks a new address is seen through: the new mask if one is given, else the
// gateway's own and those of this computer's subnets that hold the address.
std::vector<uint32_t> MasksFor(uint32_t gatewayMask, const AddressRequest& request,
                               const std::vector<std::pair<uint32_t, uint32_t>>& hosts,
                               uint32_t address) {
    if (request.mask) return {*request.mask};
    std::vector<uint32_t> masks;
    if (gatewayMask != 0) masks.push_back(gatewayMask);
    for (const auto& [host, mask] : hosts) {
        if ((host & mask) == (address & mask)) masks.push_back(mask);
    }
    return masks;
}

// What is wrong with a new address itself, wherever it would be.
std::optional<AddressRefusal> AddressItself(uint32_t gatewayMask, const AddressRequest& request,
                                            const std::vector<std::pair<uint32_t, uint32_t>>& hosts,
                                            uint32_t address) {
    auto refusal = [address](AddressProblem problem, uint32_t mask = 0) {
        return AddressRefusal{problem, 0, -1, 0, address, mask};
    };
    if (address == 0 || address == 0xFFFFFFFFu) return refusal(AddressProblem::NoHostAddress);
    if ((address & kClassA) == 0) return refusal(AddressProblem::ThisNetwork);
    if ((address & kClassA) == kLoopbackNet) return refusal(AddressProblem::Loopback);
    if ((address & kFourBits) == kMulticastNet) return refusal(AddressProblem::Multicast);
    if ((address & kFourBits) == kReservedNet) return refusal(AddressProblem::Reserved);
    for (const auto& host : hosts) {
        if (host.first == address) return refusal(AddressProblem::HeldByComputer);
    }
    for (uint32_t mask : MasksFor(gatewayMask, request, hosts, address)) {
        if (!HasHostRange(mask)) continue;
        if ((address & ~mask) == 0) return refusal(AddressProblem::NetworkAddress, mask);
        if ((address & ~mask) == ~mask) return refusal(AddressProblem::BroadcastAddress, mask);
    }
    return std::nullopt;
}

bool IsListed(const std::vector<AddressedGateway>& listed, const AddressRequest& r) {
    return r.gateway >= 0 && r.gateway < static_cast<int>(listed.size());
}

// A request for a gateway not listed that names it by MAC: checked as one that
// sends its IP-SETUP whatever is listed.
bool ByMacAlone(const std::vector<AddressedGateway>& listed, const AddressRequest& r) {
    return !IsListed(listed, r) && r.mac.size() == 12;
}

// The gateway a request is for: the listed one, or one made of the request's MAC.
AddressedGateway GatewayOf(const std::vector<AddressedGateway>& listed, const AddressRequest& r) {
    if (IsListed(listed, r)) return listed[static_cast<std::size_t>(r.gateway)];
    AddressedGateway g;
    g.name = r.name;
    g.mac = r.mac;
    return g;
}

std::string BareName(const std::vector<AddressedGateway>& listed, const AddressRequest& r) {
    return IsListed(listed, r) ? listed[static_cast<std::size_t>(r.gateway)].name : r.name;
}

}  // namespace

std::string GatewayNameOf(const Gateway& g) {
    return MacText(g.mac) + " (" + UnicastAddressText(g) + (g.dhcpMark ? ", DHCP" : "") + ")";
}

std::vector<AddressedGateway> AddressedGateways(const GatewayTable& table,
                                                const std::function<std::string(int)>& name) {
    std::vector<AddressedGateway> listed;
    for (int row = 0; row < table.RowCount(); ++row) {
        const Gateway& gateway = table.At(row);
        AddressedGateway g;
        g.name = name(row);
        g.mac = MacDigits(gateway.mac);
        g.family = gateway.family;
        g.address = gateway.address.value_or(0);
        g.dhcp = gateway.dhcpMark;
        // Host bits of 1 to 31 are a mask; 0 (DHCP), 32 and a gap (-1) are none.
        if (gateway.network && gateway.network->hostBits > 0 && gateway.network->hostBits < 32)
            g.mask = ~uint32_t{0} << gateway.network->hostBits;
        listed.push_back(std::move(g));
    }
    return listed;
}

bool SendsIpSetup(const AddressedGateway& gateway, const AddressRequest& request) {
    if (request.dhcp) return !gateway.dhcp;
    return request.address && (gateway.dhcp || *request.address != gateway.address);
}

std::vector<AddressRefusal> CheckAddresses(const std::vector<AddressedGateway>& listed,
                                           const std::vector<std::pair<uint32_t, uint32_t>>& hosts,
                                           const std::vector<AddressRequest>& requests) {
    std::vector<AddressRefusal> refusals;
    auto refuse = [&](std::size_t request, AddressRefusal refusal) {
        refusal.request = request;
        refusals.push_back(refusal);
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const AddressRequest& r = requests[i];
        // A line whose gateway is not listed fails later, on its own.
        const bool byMac = ByMacAlone(listed, r);
        if (!IsListed(listed, r) && !byMac) continue;
        const AddressedGateway gateway = GatewayOf(listed, r);

        if (r.besideDhcp && *r.besideDhcp != gateway.address)
            refuse(i, {AddressProblem::AddressAndDhcp, 0, -1, 0, *r.besideDhcp});
        if (!byMac && !SendsIpSetup(gateway, r)) continue;
        if (byMac && !r.address && !r.dhcp) continue;

        // The IP-SETUP goes in the gateway's family (the reset: in both), and every
        // gateway there with the tail takes it.
        const uint16_t tail = MacTailFromText(gateway.mac);
        for (int other = 0; other < static_cast<int>(listed.size()); ++other) {
            const AddressedGateway& o = listed[static_cast<std::size_t>(other)];
            if (o.mac != gateway.mac && (r.bothFamilies || o.family == gateway.family) &&
                MacTailFromText(o.mac) == tail) {
                refuse(i, {AddressProblem::SharedMacTail, 0, other});
                break;  // one is enough to name
            }
        }
        if (!r.address) continue;
        const uint32_t address = *r.address;
        if (auto refusal = AddressItself(gateway.mask, r, hosts, address)) {
            refuse(i, *refusal);
            continue;
        }
        for (int other = 0; other < static_cast<int>(listed.size()); ++other) {
            const AddressedGateway& o = listed[static_cast<std::size_t>(other)];
            if (o.mac != gateway.mac && o.address == address) {
                refuse(i, {AddressProblem::HeldByGateway, 0, other, 0, address});
                break;
            }
        }
    }
    // Two lines giving one address to two gateways, unless both hold it already.
    auto valid = [&](const AddressRequest& r) { return IsListed(listed, r) && r.address; };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const AddressRequest& r = requests[i];
        if (!valid(r)) continue;
        for (std::size_t j = 0; j < i; ++j) {
            const AddressRequest& e = requests[j];
            const auto& ge = listed[static_cast<std::size_t>(e.gateway)];
            const auto& gr = listed[static_cast<std::size_t>(r.gateway)];
            if (valid(e) && e.address == r.address && ge.mac != gr.mac &&
                (SendsIpSetup(gr, r) || SendsIpSetup(ge, e))) {
                refuse(i, {AddressProblem::SameInFile, 0, -1, j, *r.address});
                break;
            }
        }
    }
    std::stable_sort(
        refusals.begin(), refusals.end(),
        [](const AddressRefusal& a, const AddressRefusal& b) { return a.request < b.request; });
    return refusals;
}

PlantAsRead PlantOf(const GatewayTable& table, std::vector<std::pair<uint32_t, uint32_t>> hosts,
                    int cutAt, int unread) {
    PlantAsRead plant;
    plant.listed = AddressedGateways(table, [&](int row) { return GatewayNameOf(table.At(row)); });
    plant.hosts = std::move(hosts);
    plant.cutAt = cutAt;
    plant.unread = unread;
    return plant;
}

std::vector<AddressRefusal> GuardWrites(const PlantAsRead& plant,
                                        const std::vector<AddressRequest>& requests) {
    std::vector<AddressRefusal> refusals = CheckAddresses(plant.listed, plant.hosts, requests);
    const bool whole = plant.cutAt <= 0 && plant.unread <= 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const AddressRequest& r = requests[i];
        const bool listed = IsListed(plant.listed, r);
        if (!listed && !ByMacAlone(plant.listed, r)) continue;
        const AddressedGateway gateway = GatewayOf(plant.listed, r);
        // Any write to a MAC that answered from two senders may reach the stranger.
        if (listed) {
            for (int other = 0; other < static_cast<int>(plant.listed.size()); ++other) {
                const AddressedGateway& o = plant.listed[static_cast<std::size_t>(other)];
                if (other != r.gateway && o.mac == gateway.mac && o.address != gateway.address &&
                    (plant.twinsAcrossFamilies || o.family == gateway.family)) {
                    refusals.push_back(
                        {AddressProblem::MacAtSeveralAddresses, i, other, 0, gateway.address});
                    break;
                }
            }
        }
        const bool changes = listed ? SendsIpSetup(gateway, r) : (r.address.has_value() || r.dhcp);
        if (!whole && changes) refusals.push_back({AddressProblem::ListNotWhole, i});
    }
    std::stable_sort(
        refusals.begin(), refusals.end(),
        [](const AddressRefusal& a, const AddressRefusal& b) { return a.request < b.request; });
    return refusals;
}

std::string RefusalLine(const AddressRefusal& refusal, const std::vector<AddressedGateway>& listed,
                        const std::vector<AddressRequest>& requests) {
    PlantAsRead plant;
    plant.listed = listed;
    return RefusalLine(refusal, plant, requests);
}

std::string RefusalLine(const AddressRefusal& refusal, const PlantAsRead& plant,
                        const std::vector<AddressRequest>& requests) {
    using namespace guardtext;
    const std::vector<AddressedGateway>& listed = plant.listed;
    const AddressRequest& request = requests[refusal.request];
    const AddressedGateway gateway = GatewayOf(listed, request);
    const std::string who = request.where + BareName(listed, request);
    const std::string address = FormatDotted(refusal.address);
    const std::string other =
        refusal.other >= 0 ? listed[static_cast<std::size_t>(refusal.other)].name : "";
    const std::string subnet = FormatDotted(refusal.address & refusal.mask) + "/" +
                               std::to_string(PrefixLength(refusal.mask));
    switch (refusal.problem) {
        case AddressProblem::SharedMacTail: {
            const uint16_t tail = MacTailFromText(gateway.mac);
            char text[8];
            std::snprintf(text, sizeof text, "%02X-%02X", tail >> 8, tail & 0xFF);
            const int family = listed[static_cast<std::size_t>(refusal.other)].family;
            return Text(kSharedMacTail, {who, text, other, std::to_string(family)});
        }
        case AddressProblem::HeldByGateway:
            return Text(kHeldByGateway, {who, address, other});
        case AddressProblem::HeldByComputer:
            return Text(kHeldByComputer, {who, address});
        case AddressProblem::Loopback:
            return Text(kLoopback, {who, address});
        case AddressProblem::NetworkAddress:
            return Text(kNetwork, {who, address, subnet});
        case AddressProblem::BroadcastAddress:
            return Text(kBroadcast, {who, address, subnet});
        case AddressProblem::NoHostAddress:
            return Text(kNoHost, {who, address});
        case AddressProblem::SameInFile: {
            const AddressRequest& earlier = requests[refusal.otherRequest];
            return Text(kSameInFile,
                        {who, address, BareName(listed, earlier), std::to_string(earlier.line)});
        }
        case AddressProblem::AddressAndDhcp:
            return Text(kAndDhcp, {who, address});
        case AddressProblem::Multicast:
            return Text(kMulticast, {who, address});
        case AddressProblem::Reserved:
            return Text(kReserved, {who, address});
        case AddressProblem::ThisNetwork:
            return Text(kThisNetwork, {who, address});
        case AddressProblem::MacAtSeveralAddresses: {
            const AddressedGateway& o = listed[static_cast<std::size_t>(refusal.other)];
            std::string mac = MacText(*MacFromDigits(gateway.mac));
            return Text(kMacAtSeveral,
                        {who, mac, FormatDotted(gateway.address), FormatDotted(o.address)});
        }
        case AddressProblem::ListNotWhole: {
            const std::string why = plant.cutAt > 0
                                        ? Text(kListCutAt, {std::to_string(plant.cutAt)})
                                        : Text(kRowsUnread, {std::to_string(plant.unread)});
            return Text(kListNotWhole, {who, why});
        }
    }
    return who;
}

AddressRequest ResetRequest(const std::vector<AddressedGateway>& listed, uint16_t tail,
                            const std::string& macDigits, uint32_t address) {
    char tailText[8];
    std::snprintf(tailText, sizeof tailText, "%02X-%02X", tail >> 8, tail & 0xFF);
    AddressRequest r;
    r.bothFamilies = true;
    r.name = Text(guardtext::kTailName, {tailText});
    // Never a listed MAC: the tail is all that is known of the gateway.
    r.mac = "GGGGGGGG" + std::string(tailText, 2) + std::string(tailText + 3, 2);
    if (macDigits.size() == 12) {
        r.mac = macDigits;
        r.name = MacText(*MacFromDigits(macDigits));
    } else {
        int holders = 0;
        for (const AddressedGateway& g : listed) {
            if (MacTailFromText(g.mac) == tail && holders++ == 0) {
                r.mac = g.mac;
                r.name = g.name;
            }
        }
        // Neither can be told from the other: each is "another" to the request.
        if (holders > 1) {
            r.mac = "GGGGGGGG" + std::string(tailText, 2) + std::string(tailText + 3, 2);
            r.name = Text(guardtext::kTailName, {tailText});
        }
    }
    if (address == 0) {
        r.dhcp = true;
    } else {
        r.address = address;
    }
    return r;
}

std::string ResetRefusalText(const PlantAsRead& plant, uint16_t tail, uint32_t address) {
    const std::vector<AddressRequest> requests = {ResetRequest(plant.listed, tail, "", address)};
    const std::vector<AddressRefusal> refusals = GuardWrites(plant, requests);
    return refusals.empty() ? std::string() : RefusalBoxText(refusals, plant, requests);
}

std::string RefusalBoxText(const std::vector<AddressRefusal>& refusals, const PlantAsRead& plant,
                           const std::vector<AddressRequest>& requests) {
    std::string text;
    for (const AddressRefusal& refusal : refusals)
        text += RefusalLine(refusal, plant, requests) + "\n";
    return text + "\n" + Str(guardtext::kWindowNothingSent);
}

std::vector<std::pair<uint32_t, uint32_t>> HostAddresses() {
    std::vector<std::pair<uint32_t, uint32_t>> hosts;
    for (const AdapterAddress& adapter : ActiveNetwork().HostAddresses()) {
        // The adapters' texts are the system's own dotted ones.
        const uint32_t address = ParseDottedIPv4(adapter.address);
        if (address != 0) hosts.emplace_back(address, ParseDottedIPv4(adapter.mask));
    }
    return hosts;
}

}  // namespace lanvero
