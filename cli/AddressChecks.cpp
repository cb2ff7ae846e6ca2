/*
 * Turns the gateway table and the requests of `set` and `apply` into plain values, finds the
 * addresses that must not be given, and words each refusal. AddressedGateways and AddressRequestOf
 * prepare the input, CheckAddresses compares it, and RefusalLine makes one message from one
 * result. A refusal holds positions in the two vectors, not copies, so RefusalLine must get the
 * same vectors, unchanged, that CheckAddresses got. Nothing here sends a telegram or keeps state
 * between calls.
 */
#include "cli/AddressChecks.h"

#include <algorithm>
#include <cstdio>

#include "cli/Options.h"
#include "cli/Texts.h"
#include "cli/Values.h"
#include "core/Gateway.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

namespace lanvero::cli {

namespace {

constexpr uint32_t kLoopbackNet = 0x7F000000u;  // 127.0.0.0/8
constexpr uint32_t kLoopbackMask = 0xFF000000u;

int PrefixLength(uint32_t mask) { return 32 - MaskToHostBits(mask); }

// A mask whose subnet has a network and a broadcast address: /31 and /32 have none.
bool HasHostRange(uint32_t mask) { return IsSubnetMask(mask) && PrefixLength(mask) <= 30; }

// The masks a new address is seen through: the new mask if one is given, else the
// gateway's own and those of the adapters whose subnet holds the address.
std::vector<uint32_t> MasksFor(const AddressedGateway& gateway, const AddressRequest& request,
                               const std::vector<std::pair<uint32_t, uint32_t>>& adapters,
                               uint32_t address) {
    // A new mask replaces the others: once it is written, the gateway no longer lives under the
    // old one.
    if (request.mask) return {*request.mask};
    std::vector<uint32_t> masks;
    if (gateway.mask != 0) masks.push_back(gateway.mask);
    for (const auto& [adapter, mask] : adapters) {
        if ((adapter & mask) == (address & mask)) masks.push_back(mask);
    }
    return masks;
}

// What is wrong with a new address itself, wherever it would be.
std::optional<AddressRefusal> AddressItself(
    const AddressedGateway& gateway, const AddressRequest& request,
    const std::vector<std::pair<uint32_t, uint32_t>>& adapters, uint32_t address) {
    if (address == 0 || address == 0xFFFFFFFFu)
        return AddressRefusal{AddressProblem::NoHostAddress, 0, -1, 0, address};
    if ((address & kLoopbackMask) == kLoopbackNet)
        return AddressRefusal{AddressProblem::Loopback, 0, -1, 0, address};
    for (const auto& adapter : adapters) {
        if (adapter.first == address)
            return AddressRefusal{AddressProblem::HeldByComputer, 0, -1, 0, address};
    }
    for (uint32_t mask : MasksFor(gateway, request, adapters, address)) {
        // Under /32 the inverted mask is 0 and both tests below would hold for every address;
        // under /31 one of them always would.
        if (!HasHostRange(mask)) continue;
        if ((address & ~mask) == 0)
            return AddressRefusal{AddressProblem::NetworkAddress, 0, -1, 0, address, mask};
        if ((address & ~mask) == ~mask)
            return AddressRefusal{AddressProblem::BroadcastAddress, 0, -1, 0, address, mask};
    }
    return std::nullopt;
}

}  // namespace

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

// Fills in only what the request itself says; `where`, `line` and `besideDhcp` are left for the
// caller.
AddressRequest AddressRequestOf(const SetRequest& request, int gateway) {
    AddressRequest r;
    r.gateway = gateway;
    if (request.ip == "DHCP") {
        r.dhcp = true;
    } else if (request.ip) {
        r.address = ParseStrictIPv4(*request.ip);
    }
    if (request.mask) r.mask = ParseStrictIPv4(*request.mask);
    return r;
}

bool SendsIpSetup(const AddressedGateway& gateway, const AddressRequest& request) {
    if (request.dhcp) return !gateway.dhcp;
    return request.address && (gateway.dhcp || *request.address != gateway.address);
}

std::vector<AddressRefusal> CheckAddresses(
    const std::vector<AddressedGateway>& listed,
    const std::vector<std::pair<uint32_t, uint32_t>>& adapters,
    const std::vector<AddressRequest>& requests) {
    std::vector<AddressRefusal> refusals;
    // Sets the request's position itself, so the callers below leave that member at 0.
    auto refuse = [&](std::size_t request, AddressRefusal refusal) {
        refusal.request = request;
        refusals.push_back(refusal);
    };
    // A line whose gateway is not listed fails later, on its own.
    auto isListed = [&](const AddressRequest& r) {
        return r.gateway >= 0 && r.gateway < static_cast<int>(listed.size());
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const AddressRequest& r = requests[i];
        if (!isListed(r)) continue;
        const AddressedGateway& gateway = listed[r.gateway];

        // Stands before the SendsIpSetup test, which would skip a gateway already on DHCP. The
        // address it has now is accepted beside DHCP; another one contradicts it.
        if (r.besideDhcp && *r.besideDhcp != gateway.address)
            refuse(i, {AddressProblem::AddressAndDhcp, 0, -1, 0, *r.besideDhcp});
        if (!SendsIpSetup(gateway, r)) continue;

        const uint16_t tail = MacTailFromText(gateway.mac);
        for (int other = 0; other < static_cast<int>(listed.size()); ++other) {
            const AddressedGateway& o = listed[other];
            // Rows with the same MAC are one gateway, not a rival. There is no break: each other
            // gateway with the tail gets its own refusal.
            if (o.mac != gateway.mac && o.family == gateway.family &&
                MacTailFromText(o.mac) == tail)
                refuse(i, {AddressProblem::SharedMacTail, 0, other});
        }
        // A DHCP request ends here, after the tail check, which applies to it as well.
        if (!r.address) continue;
        const uint32_t address = *r.address;
        if (auto refusal = AddressItself(gateway, r, adapters, address)) {
            refuse(i, *refusal);
            // An address bad in itself is reported once, without asking who else holds it.
            continue;
        }
        for (int other = 0; other < static_cast<int>(listed.size()); ++other) {
            if (listed[other].mac != gateway.mac && listed[other].address == address) {
                refuse(i, {AddressProblem::HeldByGateway, 0, other, 0, address});
                break;  // one is enough to name
            }
        }
    }
    // Two lines giving one address to two gateways, unless both hold it already.
    auto valid = [&](const AddressRequest& r) { return isListed(r) && r.address; };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const AddressRequest& r = requests[i];
        if (!valid(r)) continue;
        // Looks back only, so the later line is refused and names the first one that clashes. With
        // three lines for three gateways asking one new address, the second and third are refused,
        // both naming the first.
        for (std::size_t j = 0; j < i; ++j) {
            const AddressRequest& e = requests[j];
            if (valid(e) && e.address == r.address &&
                listed[e.gateway].mac != listed[r.gateway].mac &&
                (SendsIpSetup(listed[r.gateway], r) || SendsIpSetup(listed[e.gateway], e))) {
                refuse(i, {AddressProblem::SameInFile, 0, -1, j, *r.address});
                break;
            }
        }
    }
    // The second pass appended its refusals behind all of the first's. A stable sort brings each
    // request's together and keeps the order they were found in.
    std::stable_sort(
        refusals.begin(), refusals.end(),
        [](const AddressRefusal& a, const AddressRefusal& b) { return a.request < b.request; });
    return refusals;
}

std::string RefusalLine(const AddressRefusal& refusal, const std::vector<AddressedGateway>& listed,
                        const std::vector<AddressRequest>& requests) {
    const AddressRequest& request = requests[refusal.request];
    const AddressedGateway& gateway = listed[request.gateway];
    const std::string who = request.where + gateway.name;
    const std::string address = FormatDotted(refusal.address);
    const std::string other = refusal.other >= 0 ? listed[refusal.other].name : "";
    const std::string subnet = FormatDotted(refusal.address & refusal.mask) + "/" +
                               std::to_string(PrefixLength(refusal.mask));
    switch (refusal.problem) {
        case AddressProblem::SharedMacTail: {
            const uint16_t tail = MacTailFromText(gateway.mac);
            char text[8];
            // A tail of 0x4401 prints as "44-01", five characters and the terminator.
            std::snprintf(text, sizeof text, "%02X-%02X", tail >> 8, tail & 0xFF);
            return Msg(txt::kAddrSharedMacTail, {who, text, other, std::to_string(gateway.family)});
        }
        case AddressProblem::HeldByGateway:
            return Msg(txt::kAddrHeldByGateway, {who, address, other});
        case AddressProblem::HeldByComputer:
            return Msg(txt::kAddrHeldByComputer, {who, address});
        case AddressProblem::Loopback:
            return Msg(txt::kAddrLoopback, {who, address});
        case AddressProblem::NetworkAddress:
            return Msg(txt::kAddrNetwork, {who, address, subnet});
        case AddressProblem::BroadcastAddress:
            return Msg(txt::kAddrBroadcast, {who, address, subnet});
        case AddressProblem::NoHostAddress:
            return Msg(txt::kAddrNoHost, {who, address});
        case AddressProblem::SameInFile: {
            const AddressRequest& earlier = requests[refusal.otherRequest];
            return Msg(txt::kAddrSameInFile,
                       {who, address, listed[earlier.gateway].name, std::to_string(earlier.line)});
        }
        case AddressProblem::AddressAndDhcp:
            return Msg(txt::kAddrAndDhcp, {who, address});
    }
    // Each listed problem returns above; this serves only a value outside the enumeration.
    return who;
}

}  // namespace lanvero::cli
