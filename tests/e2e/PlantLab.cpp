/*
 * Derives a plant of any requested size from gateway indexes and runs it as a NetLab with its own
 * script. The constructor computes the settings once; Up() hands them to the real simulators and
 * AsSimulatedLan() to a simulated LAN, so results from both can be compared. SetLoss() acts on the
 * lab by name and therefore needs Up() first.
 */
#include "PlantLab.h"

#include <cstdio>
#include <map>

#include "protocol/AddressText.h"
#include "resources/Strings.h"

#ifndef LANVERO_E2E_PLANTLAB
#error "LANVERO_E2E_PLANTLAB must name plantlab.sh"
#endif

namespace lanvero::e2e {

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Must agree with the "/16" written into the hosts file.
constexpr uint32_t kPlantMask = 0xFFFF0000u;
// Keeps the last octet between 10 and 209.
constexpr int kPerThirdOctet = 200;
// Hundreds of simulators start in the script's `up`; on two cores that takes a while.
constexpr int kScriptTimeoutMs = 120000;

std::vector<std::string> HostNames(int gateways) {
    std::vector<std::string> names;
    for (int i = 0; i < gateways; ++i) names.push_back(PlantLab::HostName(i));
    return names;
}

sim::GatewaySettings PlantGateway(int index) {
    sim::GatewaySettings g;
    g.name = PlantLab::HostName(index);
    g.family = index % 2;
    g.typeCode = g.family == 0 ? 0x00000001u : 0x01100100u;
    g.mac = {0x02, 0x4C, 0x56, 0x4E, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    g.ip = Ip(10, 78, static_cast<uint32_t>(1 + index / kPerThirdOctet),
              static_cast<uint32_t>(10 + index % kPerThirdOctet));
    g.mask = kPlantMask;
    g.defaultGateway = Ip(10, 78, 0, 254);
    g.firmwareMajor = 2;
    g.firmwareMinor = 1;
    if (g.family == 0) g.oemText = std::string(OemIdentificationText());
    // Mode 1 falls on indexes 1, 5, 9 and so on, which are odd, so every second gateway of family
    // 1 has it and none of family 0.
    g.config.mode = static_cast<uint8_t>(index % 4 == 1 ? 1 : 0);
    g.config.port = static_cast<uint16_t>(10001 + index);
    g.config.remoteIp = Ip(10, 78, 0, 1);
    g.config.allowedMask = Ip(255, 255, 0, 0);
    return g;
}

}  // namespace

// The base class needs the host names before gateways_ exists, so they come from the static
// HostName().
PlantLab::PlantLab(int gateways) : NetLab(LANVERO_E2E_PLANTLAB, "lvplant", HostNames(gateways)) {
    SetScriptTimeoutMs(kScriptTimeoutMs);
    std::string hosts = std::string("pc ") + kPcAddress + "/16\n";
    for (int i = 0; i < gateways; ++i) {
        gateways_.push_back(PlantGateway(i));
        hosts += HostName(i) + " " + FormatDotted(gateways_.back().ip) + "/16\n";
    }
    AddStateFile("hosts", hosts);
}

std::string PlantLab::HostName(int index) {
    char name[16];
    // Pads to at least three digits; index 1000 becomes "g1000".
    std::snprintf(name, sizeof name, "g%03d", index);
    return name;
}

sim::LanDescription PlantLab::AsSimulatedLan() const {
    sim::LanDescription lan;
    lan.adapters.push_back({ParseDottedIPv4(kPcAddress), kPlantMask, 0});
    for (const auto& g : gateways_) lan.gateways.push_back({0, g, std::nullopt});
    return lan;
}

Result<void> PlantLab::Up() {
    std::map<std::string, sim::LanDescription> hosts;
    for (const auto& g : gateways_) {
        sim::LanDescription one;
        one.gateways.push_back({0, g, std::nullopt});
        // The name is also the host name given to NetLab, so each host finds its single gateway in
        // its own JSON file.
        hosts[g.name] = one;
    }
    return NetLab::Up(hosts);
}

Result<void> PlantLab::SetLoss(int permille) {
    std::string output;
    // A permille of 50 means 5% loss.
    const int rc = RunScript({"loss", Name(), std::to_string(permille)}, &output);
    if (rc != 0)
        return Error(LabProblem::Failed, 0,
                     "plantlab.sh loss failed (" + std::to_string(rc) + "): " + output);
    return Ok();
}

}  // namespace lanvero::e2e
