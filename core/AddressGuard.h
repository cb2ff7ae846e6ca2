#pragma once
// The one guard of every write: before the window's Set configuration or Reset IP,
// `set`, `apply` or `reset-ip` sends anything, the addresses they ask for and the
// gateway they write to are checked against the plant as read and this computer's
// addresses. An IP-SETUP names its gateway by the MAC tail only, so a second
// gateway with that tail would take the address too; an address that another
// device holds, a loopback, multicast, reserved, network or broadcast address
// makes the gateway unreachable or two devices answer as one; a MAC answered from
// two senders may send the write to a stranger; and a list that is not whole may
// miss the gateway that holds the address. Pure functions over plain values, but
// HostAddresses, which asks the active network.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GatewayTable.h"

namespace lanvero {

// A gateway of the table as read.
struct AddressedGateway {
    std::string name;      // how messages name it: "00-11-22-33-44-01 (192.168.1.20)"
    std::string mac;       // normalised, 12 hex digits
    int family = 0;        // 0 or 1
    uint32_t address = 0;  // the address listed
    bool dhcp = false;     // listed with the DHCP mark
    uint32_t mask = 0;     // the subnet mask it reported; 0 when none
};

// "00-11-22-33-44-01 (192.168.1.20)", "... (192.168.1.23, DHCP)".
std::string GatewayNameOf(const Gateway& gateway);

// One per table row, in table order; `name` names a row in messages.
std::vector<AddressedGateway> AddressedGateways(const GatewayTable& table,
                                                const std::function<std::string(int row)>& name);

// What one write asks of a gateway's address.
struct AddressRequest {
    std::string where;  // "plant.csv:3: ", or empty
    int line = 0;       // the file's line; 0 for `set`
    // Into the listed gateways; -1 when not listed: then only a request that names
    // its gateway by `mac` is checked (the reset, an IP-SETUP to a gateway not listed).
    int gateway = -1;
    std::string mac;                  // not listed: 12 hex digits, the IP-SETUP goes by its tail
    bool bothFamilies = false;        // the IP-SETUP goes in both families (the reset)
    std::string name;                 // not listed: how messages name the gateway
    std::optional<uint32_t> address;  // a fixed address
    bool dhcp = false;                // DHCP
    std::optional<uint32_t> mask;     // a new subnet mask
    // An address the line gave beside "dhcp": true.
    std::optional<uint32_t> besideDhcp;
};

enum class AddressProblem {
    SharedMacTail,          // `other`: a gateway of the family with the same MAC tail
    HeldByGateway,          // `other`: the listed gateway that holds the address
    HeldByComputer,         // one of this computer's addresses
    Loopback,               // 127.0.0.0/8
    NetworkAddress,         // of `mask`
    BroadcastAddress,       // of `mask`
    NoHostAddress,          // 0.0.0.0, 255.255.255.255
    SameInFile,             // `otherRequest` asks the same address
    AddressAndDhcp,         // an address beside DHCP
    Multicast,              // 224.0.0.0/4
    Reserved,               // 240.0.0.0/4
    ThisNetwork,            // 0.0.0.0/8
    MacAtSeveralAddresses,  // `other`: the row of the same MAC at another address
    ListNotWhole,           // an address change on a list cut or not all read
};

struct AddressRefusal {
    AddressProblem problem;
    std::size_t request = 0;  // into the requests
    int other = -1;           // into the listed gateways
    std::size_t otherRequest = 0;
    uint32_t address = 0;
    uint32_t mask = 0;

    bool operator==(const AddressRefusal&) const = default;
};

// Whether the request sends an IP-SETUP: the address asked differs from the one
// listed (DHCP for one listed on DHCP does not); always for a gateway not listed.
bool SendsIpSetup(const AddressedGateway& gateway, const AddressRequest& request);

// The problems of the addresses themselves and of the MAC tails, in request order.
// `hosts`: this computer's (address, mask) pairs, every address of every adapter.
std::vector<AddressRefusal> CheckAddresses(const std::vector<AddressedGateway>& listed,
                                           const std::vector<std::pair<uint32_t, uint32_t>>& hosts,
                                           const std::vector<AddressRequest>& requests);

// The plant as the last read left it.
struct PlantAsRead {
    std::vector<AddressedGateway> listed;
    std::vector<std::pair<uint32_t, uint32_t>> hosts;  // HostAddresses()
    int cutAt = 0;                                     // > 0: the list was cut at this many rows
    int unread = 0;                                    // rows the read left unread
    // A MAC at a second address counts in the other family too. The window's Set
    // configuration takes a MAC listed in both families as one gateway (state from
    // the first row, family from the last): there only one family's twin counts.
    bool twinsAcrossFamilies = true;
};

// The table's gateways named by GatewayNameOf, with the rest as given.
PlantAsRead PlantOf(const GatewayTable& table, std::vector<std::pair<uint32_t, uint32_t>> hosts,
                    int cutAt, int unread);

// The guard: CheckAddresses, then a listed MAC that answered from several addresses
// (any write to it) and an address change on a list that is not whole. Empty: go.
std::vector<AddressRefusal> GuardWrites(const PlantAsRead& plant,
                                        const std::vector<AddressRequest>& requests);

// The reset's request: an IP-SETUP by the MAC tail alone (`tail`, fifth byte on
// top) in both families, to `address` (0: DHCP). The one listed gateway with that
// tail is taken as the gateway meant; two listed with it are refused as a shared
// tail. `macDigits`: the whole MAC when known (12 hex digits), else empty.
AddressRequest ResetRequest(const std::vector<AddressedGateway>& listed, uint16_t tail,
                            const std::string& macDigits, uint32_t address);

// The reset dialog's guard: the text of its refusal box, empty when the reset may go.
std::string ResetRefusalText(const PlantAsRead& plant, uint16_t tail, uint32_t address);

// The refusals as the window shows them: one line each, then that nothing was sent.
std::string RefusalBoxText(const std::vector<AddressRefusal>& refusals, const PlantAsRead& plant,
                           const std::vector<AddressRequest>& requests);

// One line for a refusal, in the chosen language, without the program's name.
std::string RefusalLine(const AddressRefusal& refusal, const PlantAsRead& plant,
                        const std::vector<AddressRequest>& requests);
std::string RefusalLine(const AddressRefusal& refusal, const std::vector<AddressedGateway>& listed,
                        const std::vector<AddressRequest>& requests);

// Every IPv4 address of every adapter of the active network, with its mask.
std::vector<std::pair<uint32_t, uint32_t>> HostAddresses();

// String numbers of the window's refusal box and of the guard's own lines.
namespace guardtext {
inline constexpr int kSharedMacTail = 4700;
inline constexpr int kHeldByGateway = 4701;
inline constexpr int kHeldByComputer = 4702;
inline constexpr int kLoopback = 4703;
inline constexpr int kNetwork = 4704;
inline constexpr int kBroadcast = 4705;
inline constexpr int kNoHost = 4706;
inline constexpr int kSameInFile = 4707;
inline constexpr int kAndDhcp = 4708;
inline constexpr int kNothingSent = 4709;
inline constexpr int kMulticast = 4750;
inline constexpr int kReserved = 4751;
inline constexpr int kThisNetwork = 4752;
inline constexpr int kMacAtSeveral = 4753;  // %2 the MAC, %3 and %4 the addresses
inline constexpr int kListNotWhole = 4754;  // %2 why: kListCutAt or kRowsUnread
inline constexpr int kListCutAt = 4755;
inline constexpr int kRowsUnread = 4756;
inline constexpr int kWindowNothingSent = 4757;  // the window's box: the lines, then this
inline constexpr int kTailName = 4758;           // %1 the MAC tail "44-55"
}  // namespace guardtext

}  // namespace lanvero
