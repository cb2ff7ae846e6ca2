#pragma once
// Addresses that cannot hurt the plant. Before `set` or `apply` sends anything, the
// addresses they ask for are checked against the plant as read and this computer's
// adapters: an IP-SETUP names its gateway by the MAC tail only, so a second gateway
// of the family with that tail would take the address too; an address that another
// device holds, a loopback, network or broadcast address makes the gateway
// unreachable or two devices answer as one. Pure functions over plain values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Options.h"
#include "core/GatewayTable.h"

namespace lanvero::cli {

// A gateway of the table as read.
struct AddressedGateway {
    std::string name;      // how messages name it: "00-11-22-33-44-01 (192.168.1.20)"
    std::string mac;       // normalised, 12 hex digits
    int family = 0;        // 0 or 1
    uint32_t address = 0;  // the address listed
    bool dhcp = false;     // listed with the DHCP mark
    uint32_t mask = 0;     // the subnet mask it reported; 0 when none
};

// One per table row, in table order; `name` names a row in messages.
std::vector<AddressedGateway> AddressedGateways(const GatewayTable& table,
                                                const std::function<std::string(int row)>& name);

// What one `set`, or one line of an apply file, asks of a listed gateway's address.
struct AddressRequest {
    std::string where;                // "plant.csv:3: ", or empty
    int line = 0;                     // the file's line; 0 for `set`
    int gateway = -1;                 // into the listed gateways; -1 when not listed (not checked)
    std::optional<uint32_t> address;  // a fixed address
    bool dhcp = false;                // DHCP
    std::optional<uint32_t> mask;     // a new subnet mask
    // An address the line gave beside "dhcp": true.
    std::optional<uint32_t> besideDhcp;
};

// The request of a `set` or a line for the listed gateway `gateway` (-1: none).
AddressRequest AddressRequestOf(const SetRequest& request, int gateway);

enum class AddressProblem {
    SharedMacTail,     // `other`: a gateway of the family with the same MAC tail
    HeldByGateway,     // `other`: the listed gateway that holds the address
    HeldByComputer,    // one of this computer's adapters holds it
    Loopback,          // 127.0.0.0/8
    NetworkAddress,    // of `mask`
    BroadcastAddress,  // of `mask`
    NoHostAddress,     // 0.0.0.0, 255.255.255.255
    SameInFile,        // `otherRequest` asks the same address
    AddressAndDhcp,    // an address beside DHCP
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

// Whether the request makes the set command send an IP-SETUP: the address asked
// differs from the one listed (DHCP for one listed on DHCP does not).
bool SendsIpSetup(const AddressedGateway& gateway, const AddressRequest& request);

// Every problem of the requests, in request order. `adapters`: this computer's
// (address, mask) pairs.
std::vector<AddressRefusal> CheckAddresses(
    const std::vector<AddressedGateway>& listed,
    const std::vector<std::pair<uint32_t, uint32_t>>& adapters,
    const std::vector<AddressRequest>& requests);

// One line for a refusal, in the chosen language, without the program's name.
std::string RefusalLine(const AddressRefusal& refusal, const std::vector<AddressedGateway>& listed,
                        const std::vector<AddressRequest>& requests);

}  // namespace lanvero::cli
