/*
 * Describes three simulated gateways, one per host, and passes them to NetLab to bring up the
 * routed LAN. Stranger then goes through the lab script under the same lab name, so its datagrams
 * enter that LAN.
 */
#include "RouterLab.h"

#include <map>

#include "protocol/AddressText.h"
#include "resources/Strings.h"

#ifndef LANVERO_E2E_ROUTERLAB
#error "LANVERO_E2E_ROUTERLAB must name routerlab.sh"
#endif

namespace lanvero::e2e {

namespace {

sim::LanDescription One(const char* name, int family, const char* mac, const char* ip,
                        const char* router) {
    sim::GatewaySettings g;
    g.name = name;
    g.family = family;
    g.typeCode = family == 0 ? 0x00000001u : 0x00030002u;
    sim::ParseMacText(mac, g.mac);
    g.ip = ParseDottedIPv4(ip);
    g.mask = 0xFFFFFF00u;
    g.defaultGateway = ParseDottedIPv4(router);
    g.firmwareMajor = 2;
    g.firmwareMinor = 1;
    if (family == 0) g.oemText = std::string(OemIdentificationText());
    g.config.mode = 2;
    g.config.port = static_cast<uint16_t>(10000 + (g.ip & 0xFF));
    g.config.remoteIp = ParseDottedIPv4(RouterLab::kPc);
    g.config.allowedMask = 0xFFFFFF00u;
    g.config.baud = 9600;
    g.config.dataBits = 8;
    g.config.stopBits = 1;
    sim::LanDescription lan;
    lan.gateways.push_back({0, g, std::nullopt});
    return lan;
}

}  // namespace

RouterLab::RouterLab() : NetLab(LANVERO_E2E_ROUTERLAB, "lvroute", {"l0", "r0", "r1"}) {}

Result<void> RouterLab::Up() {
    // The keys must match the host names given to the constructor.
    const std::map<std::string, sim::LanDescription> hosts = {
        {"l0", One("l0", 0, kMacL0, "192.168.79.20", "192.168.79.1")},
        {"r0", One("r0", 0, kMacR0, kR0, "10.79.5.1")},
        {"r1", One("r1", 1, kMacR1, kR1, "10.79.5.1")},
    };
    // Qualified because this class's Up hides the base overload that takes the hosts.
    return NetLab::Up(hosts);
}

Result<void> RouterLab::Stranger(const std::vector<uint8_t>& bytes) {
    std::string output;
    // The bytes travel as one hex text argument, such as "00 00 00 F6"; the captured output
    // explains a nonzero exit code.
    const int rc = RunScript({"stranger", Name(), HexText(bytes)}, &output);
    if (rc != 0)
        return Error(LabProblem::Failed, 0,
                     "routerlab.sh stranger failed (" + std::to_string(rc) + "): " + output);
    return Ok();
}

}  // namespace lanvero::e2e
