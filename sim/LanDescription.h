#pragma once
// A simulated LAN as plain data: the program host's adapters and the gateways,
// each on a numbered segment (one Ethernet broadcast domain). SimulatedLan::Build
// turns it into a running LAN; LanJson.h reads and writes it as JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/GatewayModel.h"

namespace lanvero::sim {

struct AdapterDescription {
    uint32_t address = 0;  // host value, first octet on top; 0 = adapter without IPv4
    uint32_t mask = 0;
    int segment = 0;  // -1: not connected to any segment
    bool operator==(const AdapterDescription&) const = default;
};

struct GatewayDescription {
    int segment = 0;
    GatewaySettings gateway;
    // When set, the stored digest is that of this password over the gateway's own
    // record (overrides gateway.config.digest). Only the digest is kept.
    std::optional<std::string> lockPassword;
    // The gateway as it runs: locked with lockPassword, when set.
    SimGateway Running() const;
    bool operator==(const GatewayDescription&) const = default;
};

struct LanDescription {
    std::vector<AdapterDescription> adapters;  // in the order the system lists them
    std::vector<GatewayDescription> gateways;
    std::vector<uint16_t> takenPorts;  // host ports another program holds
    // Segments 0 .. SegmentCount()-1 exist.
    int SegmentCount() const;
    bool operator==(const LanDescription&) const = default;
};

// The built-in demo LAN; see sim/README.md for its rows. Family-0 gateways carry the
// program's OEM identification text except where a wrong text is the point.
// The gateway "Feldo serial" is locked with the password "demo": it shows Unlocked
// once password protection is on with that password, Locked otherwise.
LanDescription DemoLan();
inline constexpr const char* kDemoPassword = "demo";

}  // namespace lanvero::sim
