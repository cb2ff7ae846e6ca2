/*
 * Builds the fixed table of four simulated gateways the end-to-end tests run against, keyed by
 * host name. Each entry starts from shared defaults, gets its own firmware and serial settings,
 * and is then wrapped in a LAN description that holds just that gateway. The map is built anew on
 * every call, so a fixture can change its copy without touching another test. NetLab::Up() turns
 * each key into the name of a description file.
 */
#include "LabGateways.h"

#include <optional>
#include <utility>

#include "resources/Strings.h"

namespace lanvero::e2e {
namespace {

// Wraps one gateway in its own LAN. The settings are taken by value and moved in, so a caller's
// variable stays usable. Without a password argument lockPassword stays empty; g2 is the one entry
// that passes one.
sim::LanDescription One(sim::GatewaySettings g,
                        std::optional<std::string> password = std::nullopt) {
    sim::LanDescription lan;
    sim::GatewayDescription d;
    // Only family 0 carries the OEM text. This must run before the move below, which empties g.
    if (g.family == 0) g.oemText = std::string(OemIdentificationText());
    d.gateway = std::move(g);
    d.lockPassword = std::move(password);
    lan.gateways.push_back(std::move(d));
    return lan;
}

sim::GatewaySettings Base(const char* name, int family, uint32_t type, const char* mac,
                          uint32_t ip) {
    sim::GatewaySettings g;
    g.name = name;
    g.family = family;
    g.typeCode = type;
    sim::ParseMacText(mac, g.mac);
    g.ip = ip;
    g.mask = 0xFFFFFF00u;
    return g;
}

}  // namespace

std::map<std::string, sim::LanDescription> LabGateways() {
    std::map<std::string, sim::LanDescription> hosts;

    auto g0 = Base("g0", 0, 0x00000001, kMacG0, Ip(192, 168, 77, 20));  // Arvel Gateway
    g0.defaultGateway = Ip(192, 168, 77, 1);
    g0.firmwareMajor = 1;
    // Hexadecimal: the minor number is 10.
    g0.firmwareMinor = 0x0A;
    g0.config = {.mode = 0,
                 .port = 10001,
                 .remoteIp = Ip(192, 168, 77, 10),
                 .allowedMask = Ip(255, 255, 255, 0),
                 .baud = 9600,
                 .dataBits = 8,
                 .stopBits = 1,
                 .parity = 0,
                 .flow = 0,
                 .digest = 0};
    hosts["g0"] = One(g0);

    auto g1 = Base("g1", 1, 0x00030002, kMacG1, Ip(192, 168, 77, 21));  // Feldo IP Gateway
    g1.firmwareMajor = 2;
    g1.firmwareMinor = 3;
    g1.config = {.mode = 2,
                 .port = 20001,
                 .remoteIp = Ip(192, 168, 77, 99),
                 .allowedMask = Ip(255, 255, 0, 0),
                 .baud = 19200,
                 .dataBits = 7,
                 .stopBits = 2,
                 .parity = 1,
                 .flow = 1,
                 .digest = 0};
    hosts["g1"] = One(g1);

    auto g2 = Base("g2", 0, 0x01100100, kMacG2, Ip(10, 77, 0, 20));  // Halvo Gateway
    g2.dhcp = true;
    g2.defaultGateway = Ip(10, 77, 0, 1);
    g2.firmwareMajor = 3;
    g2.firmwareMinor = 0;
    g2.config = {.mode = 1,
                 .port = 4001,
                 .remoteIp = Ip(10, 77, 0, 99),
                 .allowedMask = Ip(255, 255, 255, 0),
                 .baud = 115200,
                 .dataBits = 8,
                 .stopBits = 1,
                 .parity = 2,
                 .flow = 0,
                 .digest = 0};
    hosts["g2"] = One(g2, kLabPassword);

    auto gx = Base("gx", 0, 0x00030001, kMacGx, Ip(172, 31, 77, 5));  // Eskar IP Gateway
    gx.firmwareMajor = 1;
    gx.firmwareMinor = 0;
    // The remote address is the lab's first PC although gx itself sits in another subnet.
    gx.config = {.mode = 2,
                 .port = 30001,
                 .remoteIp = Ip(192, 168, 77, 10),
                 .allowedMask = Ip(255, 255, 255, 255),
                 .baud = 9600,
                 .dataBits = 8,
                 .stopBits = 1,
                 .parity = 0,
                 .flow = 0,
                 .digest = 0};
    hosts["gx"] = One(gx);
    return hosts;
}

}  // namespace lanvero::e2e
