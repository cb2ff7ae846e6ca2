#include "sim/LanDescription.h"

#include <algorithm>
#include <string>

#include "resources/Strings.h"

namespace lanvero::sim {

namespace {

// Ip(192, 168, 10, 1) gives 0xC0A80A01. The casts come before the shifts because 192 << 24 does
// not fit a signed 32-bit int. Arguments must lie in 0..255; a larger one would spill into the
// octet before it.
constexpr uint32_t Ip(int a, int b, int c, int d) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(c) << 8) | static_cast<uint32_t>(d);
}

// Locally administered MACs 02-4C-56-00-xx-yy; the tail xx yy is unique in the demo.
std::array<uint8_t, 6> DemoMac(uint8_t fifth, uint8_t sixth) {
    return {0x02, 0x4C, 0x56, 0x00, fifth, sixth};
}

// The default gateway is an office address whatever ip is passed, so a row in another subnet has
// to replace it, and the mask too where it is not 255.255.255.0.
GatewayDescription Demo(std::string name, int family, uint32_t type, uint8_t fifth, uint8_t sixth,
                        uint32_t ip, int segment = 0) {
    GatewayDescription d;
    d.segment = segment;
    GatewaySettings& g = d.gateway;
    g.name = std::move(name);
    g.family = family;
    g.typeCode = type;
    g.mac = DemoMac(fifth, sixth);
    g.ip = ip;
    g.mask = 0xFFFFFF00u;
    g.defaultGateway = Ip(192, 168, 10, 254);
    g.firmwareMajor = 2;
    g.firmwareMinor = 1;
    g.oemText = std::string(OemIdentificationText());
    // Spreads the latencies over 1 to 7 ms by the last MAC byte: 0x05 gives 6, 0x0A gives 1 + 10 %
    // 7 = 4.
    g.latencyMs = 1 + (sixth % 7);
    g.config.port = 10001;
    return d;
}

}  // namespace

// Each call makes a new gateway and leaves the description as it is. The lock comes after
// construction because the digest covers the gateway's own record.
SimGateway GatewayDescription::Running() const {
    SimGateway running(gateway);
    if (lockPassword) running.LockWithPassword(*lockPassword);
    return running;
}

// One more than the highest segment in use, so gaps count: segments 0 and 3 alone give 4. An
// unconnected adapter (-1) adds nothing, and an empty LAN gives 0.
int LanDescription::SegmentCount() const {
    int n = 0;
    for (const auto& a : adapters) n = std::max(n, a.segment + 1);
    for (const auto& g : gateways) n = std::max(n, g.segment + 1);
    return n;
}

LanDescription DemoLan() {
    LanDescription lan;
    lan.adapters.push_back({Ip(192, 168, 10, 1), 0xFFFFFF00u, 0});  // office segment
    lan.adapters.push_back({Ip(10, 1, 0, 1), 0xFFFF0000u, 1});      // lab segment

    {
        auto d = Demo("Arvel", 0, 0x00000001, 0x01, 0x01, Ip(192, 168, 10, 11));
        d.gateway.firmwareMajor = 2;
        d.gateway.firmwareMinor = 0x0A;
        lan.gateways.push_back(d);
    }
    {
        // Firmware 1.x of this type may run any mode.
        auto d = Demo("Brisa", 0, 0x00020001, 0x01, 0x02, Ip(192, 168, 10, 12));
        d.gateway.firmwareMajor = 1;
        d.gateway.firmwareMinor = 4;
        d.gateway.config.mode = 1;
        d.gateway.config.remoteIp = Ip(192, 168, 10, 1);
        d.gateway.config.port = 4001;
        lan.gateways.push_back(d);
    }
    {
        auto d = Demo("Dorval DHCP", 0, 0x00010001, 0x01, 0x03, Ip(192, 168, 10, 50));
        d.gateway.dhcp = true;
        d.gateway.defaultGateway = 0;
        lan.gateways.push_back(d);
    }
    {
        // Locked by a password the demo does not give away.
        auto d = Demo("Eskar locked", 0, 0x00030001, 0x01, 0x04, Ip(192, 168, 10, 14));
        d.gateway.config.mode = 2;
        d.gateway.config.remoteIp = Ip(192, 168, 10, 1);
        d.gateway.config.port = 5000;
        // Stays as written: lockPassword is unset on this row, so Running does not replace it.
        d.gateway.config.digest = 0x5A17C0DEu;
        lan.gateways.push_back(d);
    }
    {
        // Serial gateway locked with the demo password.
        auto d = Demo("Feldo serial", 0, 0x00030002, 0x01, 0x05, Ip(192, 168, 10, 15));
        d.gateway.config.baud = 115200;
        d.gateway.config.dataBits = 8;
        d.gateway.config.stopBits = 1;
        d.gateway.config.parity = 0;
        d.gateway.config.flow = 1;
        d.gateway.config.allowedMask = Ip(255, 255, 255, 0);
        d.gateway.config.remoteIp = Ip(192, 168, 10, 0);
        // Running works the digest out from the finished settings, so a change to a field above
        // needs no new digest here.
        d.lockPassword = kDemoPassword;
        lan.gateways.push_back(d);
    }
    {
        auto d = Demo("Halvo", 1, 0x01100100, 0x02, 0x01, Ip(192, 168, 10, 21));
        d.gateway.firmwareMajor = 3;
        d.gateway.firmwareMinor = 1;
        d.gateway.config.mode = 1;
        d.gateway.config.remoteIp = Ip(192, 168, 10, 1);
        d.gateway.config.port = 502;
        lan.gateways.push_back(d);
    }
    {
        auto d = Demo("Garno bad checksum", 1, 0x01100200, 0x02, 0x02, Ip(192, 168, 10, 22));
        d.gateway.faults.badChecksum = true;
        lan.gateways.push_back(d);
    }
    {
        // A type the catalogue does not hold.
        auto d = Demo("Unknown type", 0, 0x00000002, 0x03, 0x01, Ip(192, 168, 10, 30));
        lan.gateways.push_back(d);
    }
    {
        // A catalogue type with another maker's OEM text.
        auto d = Demo("Cendo foreign OEM", 0, 0x00000003, 0x03, 0x02, Ip(192, 168, 10, 31));
        d.gateway.oemText = "Other Maker";
        lan.gateways.push_back(d);
    }
    {
        auto d = Demo("Ilvar bad marker", 0, 0x02100300, 0x04, 0x01, Ip(10, 1, 0, 20), 1);
        d.gateway.mask = 0xFFFF0000u;
        d.gateway.defaultGateway = Ip(10, 1, 0, 254);
        d.gateway.faults.badMarker = true;
        lan.gateways.push_back(d);
    }
    {
        // Outside every subnet of the host: no search finds it; the reset IP dialog with
        // MAC tail 09 0A brings it into the office subnet.
        auto d = Demo("Jesmo outside", 0, 0x02100400, 0x09, 0x0A, Ip(172, 16, 5, 9));
        // Only the address is foreign; the gateway stays on segment 0, the office adapter's
        // broadcast domain.
        d.gateway.defaultGateway = Ip(172, 16, 5, 1);
        lan.gateways.push_back(d);
    }
    return lan;
}

}  // namespace lanvero::sim
