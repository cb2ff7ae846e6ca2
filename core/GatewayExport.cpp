#include "core/GatewayExport.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "core/FormRules.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

namespace lanvero {

namespace {

constexpr int kModeCount = 4;

JsonField AddressOrNull(const std::optional<uint32_t>& address) {
    return address ? JsonField::String(FormatDotted(*address)) : JsonField::Null();
}

JsonField TextOrNull(const std::string& text) { return JsonField::StringOrNull(text); }

// Locked by a password digest (the password may be the wrong one), or open; null
// where no record says.
JsonField LockField(const Gateway& g) {
    switch (g.state) {
        case RowIcon::Locked:
        case RowIcon::Unlocked:
            return JsonField::Bool(true);
        case RowIcon::NoPassword:
            return g.comm ? JsonField::Bool(false) : JsonField::Null();
        case RowIcon::Found:
        case RowIcon::UnknownType:
        case RowIcon::BadRecord:
            break;
    }
    return JsonField::Null();
}

bool NotRead(const Gateway& g) { return g.state == RowIcon::NoPassword && !g.comm; }

}  // namespace

std::string StateName(const Gateway& gateway) {
    if (NotRead(gateway)) return "not-read";
    switch (gateway.state) {
        case RowIcon::Found:
            return "found";
        case RowIcon::UnknownType:
            return "unknown-type";
        case RowIcon::NoPassword:
            return "no-password";
        case RowIcon::Locked:
            return "wrong-password";
        case RowIcon::Unlocked:
            return "password-matches";
        case RowIcon::BadRecord:
            return "bad-record";
    }
    return "";
}

bool FullyRead(const Gateway& g) {
    const bool open = g.state == RowIcon::NoPassword || g.state == RowIcon::Unlocked;
    return open && g.typeCode != 0 && g.network && g.comm && !g.rereading;
}

std::vector<bool> DuplicateAddresses(const GatewayTable& table) {
    std::map<std::optional<uint32_t>, std::set<MacAddress>> macsByAddress;
    for (int row = 0; row < table.RowCount(); ++row)
        macsByAddress[table.At(row).address].insert(table.At(row).mac);
    std::vector<bool> duplicate;
    for (int row = 0; row < table.RowCount(); ++row)
        duplicate.push_back(macsByAddress[table.At(row).address].size() > 1);
    return duplicate;
}

std::string TypeCodeText(uint32_t typeCode) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", typeCode);
    return text;
}

JsonObject GatewayObject(const Gateway& g, bool duplicateAddress) {
    // Port and remote address are unknown while the gateway is read again.
    const bool commRead = g.comm && !g.rereading;
    const std::optional<ConfigValues>& comm = g.comm;
    auto number = [&comm](auto field) {
        return comm ? JsonField::Number(static_cast<int64_t>(field(*comm))) : JsonField::Null();
    };
    return {
        {"mac", JsonField::String(MacText(g.mac))},
        {"ip", JsonField::String(UnicastAddressText(g))},
        {"dhcp", JsonField::Bool(g.dhcpMark)},
        {"family", JsonField::Number(FamilyOf(g.family))},
        // As the options and the help spell it.
        {"typeCode",
         g.typeCode != 0 ? JsonField::String(TypeCodeText(g.typeCode)) : JsonField::Null()},
        {"typeName", TextOrNull(g.typeName)},
        {"firmware", g.firmware ? JsonField::String(FirmwareText(*g.firmware)) : JsonField::Null()},
        {"state", JsonField::String(StateName(g))},
        {"read", JsonField::Bool(FullyRead(g))},
        {"duplicateAddress", JsonField::Bool(duplicateAddress)},
        {"mode", comm ? JsonField::String(ModeName(ModeIndexOf(comm->mode))) : JsonField::Null()},
        {"port", commRead ? JsonField::Number(comm->port) : JsonField::Null()},
        {"remoteIp",
         commRead ? JsonField::String(FormatDotted(comm->remoteIp)) : JsonField::Null()},
        {"allowedMask", AddressOrNull(g.listedMask)},
        {"hostBits", g.network ? JsonField::Number(g.network->hostBits) : JsonField::Null()},
        {"subnetMask", TextOrNull(g.network ? SubnetMaskText(g.network->hostBits) : "")},
        // "none" restores a gateway without one; null: the network settings were not read.
        {"defaultGateway", !g.network ? JsonField::Null()
                           : g.network->defaultGateway
                               ? JsonField::String(FormatDotted(*g.network->defaultGateway))
                               : JsonField::String("none")},
        {"baud", number([](const ConfigValues& c) { return c.baud; })},
        {"dataBits", number([](const ConfigValues& c) { return c.dataBits; })},
        {"stopBits", number([](const ConfigValues& c) { return c.stopBits; })},
        {"parity", TextOrNull(comm ? ParityName(comm->parity) : "")},
        {"flow", TextOrNull(comm ? FlowName(comm->flow) : "")},
        // What a restore needs beyond the list's words: a mode byte no list holds
        // (its mode shows as udp-passive), the lock, and the host bits a gateway on
        // DHCP keeps for a fixed address.
        {"modeByte",
         comm && comm->mode > kModeUdpPassive ? JsonField::Number(comm->mode) : JsonField::Null()},
        {"lock", LockField(g)},
        {"storedHostBits",
         g.storedHostBits ? JsonField::Number(*g.storedHostBits) : JsonField::Null()},
    };
}

std::vector<std::string> GatewayFieldNames() {
    std::vector<std::string> names;
    for (const auto& [name, value] : GatewayObject(Gateway{}, false)) names.push_back(name);
    return names;
}

std::string GatewaysJson(const GatewayTable& table) {
    const std::vector<bool> duplicate = DuplicateAddresses(table);
    std::vector<JsonObject> objects;
    for (int row = 0; row < table.RowCount(); ++row)
        objects.push_back(GatewayObject(table.At(row), duplicate[static_cast<std::size_t>(row)]));
    return WriteJsonArray(objects);
}

std::string ModeName(int index) {
    static const char* const kNames[] = {"tcp-server", "tcp-client", "udp-active", "udp-passive"};
    return index >= 0 && index < kModeCount ? kNames[index] : "";
}

}  // namespace lanvero
