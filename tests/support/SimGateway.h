#pragma once
// A simulated gateway for flow tests: it answers everything correctly and holds a
// configuration no default would give, so a field read from the wrong place shows.
#include <cstdint>
#include <string>

#include "resources/Strings.h"
#include "sim/SimulatedLan.h"

namespace lanvero::test {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// MAC 00-11-22-33-44-macLast in subnet 192.168.1.0/24, UDP active on port 10001.
inline sim::GatewaySettings Gateway(int family, uint32_t ip, uint8_t macLast,
                                    uint32_t type = 0x00000001) {
    sim::GatewaySettings s;
    s.name = "gw" + std::to_string(macLast);
    s.family = family;
    s.typeCode = type;
    s.mac = {0x00, 0x11, 0x22, 0x33, 0x44, macLast};
    s.ip = ip;
    s.mask = 0xFFFFFF00u;
    s.defaultGateway = Ip(192, 168, 1, 1);
    s.firmwareMajor = 2;
    s.firmwareMinor = 0x0A;
    if (family == 0) s.oemText = std::string(OemIdentificationText());
    s.config.mode = 2;
    s.config.port = 10001;
    s.config.remoteIp = Ip(192, 168, 1, 5);
    s.config.allowedMask = Ip(255, 255, 255, 0);
    s.config.baud = 19200;
    s.config.dataBits = 7;
    s.config.stopBits = 2;
    s.config.parity = 1;
    s.config.flow = 1;
    s.latencyMs = 20;
    return s;
}

}  // namespace lanvero::test
