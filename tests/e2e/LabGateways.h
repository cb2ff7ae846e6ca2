#pragma once
// The gateways of the end-to-end LAN (netlab.sh), one description per gateway host.
// Segment A holds the program's first adapter, g0 (family 0), g1 (family 1) and gx,
// a gateway outside the subnet; segment B the second adapter and g2 (family 0, DHCP,
// password protected).
#include <cstdint>
#include <map>
#include <string>

#include "sim/LanDescription.h"

namespace lanvero::e2e {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

constexpr const char* kPcA = "192.168.77.10";
constexpr const char* kPcB = "10.77.0.10";
constexpr const char* kLabPassword = "lab-pass";  // g2's configuration password

// The MAC texts of the lab's gateways, as the table prints them; the tails differ,
// so an IP-SETUP moves exactly one of them.
constexpr const char* kMacG0 = "00-20-4A-77-00-20";
constexpr const char* kMacG1 = "00-20-4A-77-00-21";
constexpr const char* kMacG2 = "00-20-4A-0A-00-14";
constexpr const char* kMacGx = "00-20-4A-AC-00-05";

std::map<std::string, sim::LanDescription> LabGateways();

}  // namespace lanvero::e2e
