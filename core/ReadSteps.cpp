#include "core/ReadSteps.h"

#include "protocol/Families.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Strings.h"

namespace lanvero {

int AppendSearchRow(GatewayTable& table, uint32_t source, const SearchReply& reply) {
    Gateway gateway;
    gateway.family = reply.family;
    gateway.mac = reply.mac;
    gateway.address = source;
    gateway.firmware = Firmware{reply.firmwareMajor, reply.firmwareMinor};
    return table.Append(std::move(gateway));
}

StepOutcome ApplyIdentityReply(GatewayTable& table, int row, uint32_t typeFilter,
                               const uint8_t* data, std::size_t length) {
    const auto reply = DecodeIdentityReply(data, length);
    if (!reply) return StepOutcome::NotThisReply;
    const int nameString = LookupTypeName(reply->typeCode, typeFilter);
    // A name string of 0 rejects the type. Both checks come before the update, so a rejected reply
    // writes nothing to the row.
    if (nameString == 0) return StepOutcome::Rejected;
    if (!IdentityOemMatches(data, length, OemIdentificationText())) return StepOutcome::Rejected;
    table.Update(row, [&](Gateway& g) {
        g.typeName = Str(nameString);
        g.typeCode = reply->typeCode;
        g.state = RowIcon::NoPassword;
        g.reads.identity = true;
    });
    return StepOutcome::Accepted;
}

StepOutcome ApplyNetworkReply(GatewayTable& table, int row, uint32_t source, const uint8_t* data,
                              std::size_t length) {
    const auto reply = DecodeNetworkReply(data, length);
    if (!reply) return StepOutcome::NotThisReply;
    table.Update(row, [&](Gateway& g) {
        g.address = source;
        g.dhcpMark = FamilyTraitsOf(reply->family).reportsDhcp && reply->dhcp;
        NetworkSettings network;
        network.dhcp = reply->dhcp;
        network.hostBits = reply->hostBits;
        const auto& gw = reply->gateway;
        const uint32_t gateway = (uint32_t{gw[0]} << 24) | (uint32_t{gw[1]} << 16) |
                                 (uint32_t{gw[2]} << 8) | uint32_t{gw[3]};
        if (gateway != 0) network.defaultGateway = gateway;
        g.network = network;
        g.storedHostBits.reset();
        if (FamilyTraitsOf(reply->family).reportsDhcp && reply->dhcp)
            g.storedHostBits = reply->storedHostBits;
        g.reads.network = true;
    });
    return StepOutcome::Accepted;
}

StepOutcome ApplyConfigReply(GatewayTable& table, int row, bool passwordProtection,
                             std::string_view password, const uint8_t* data, std::size_t length) {
    const Gateway& gateway = table.At(row);
    const ConfigCheck check =
        CheckConfigReply(data, length, gateway.mac, gateway.typeCode, passwordProtection, password);
    switch (check.result) {
        case ConfigCheck::Result::NotThisReply:
            return StepOutcome::NotThisReply;
        case ConfigCheck::Result::BadRecord:
            table.SetImage(row, RowIcon::BadRecord);
            return StepOutcome::Rejected;
        case ConfigCheck::Result::Locked:
            table.SetImage(row, RowIcon::Locked);
            return StepOutcome::Rejected;
        case ConfigCheck::Result::Accepted:
            break;
    }
    table.Update(row, [&](Gateway& g) {
        // A record without a digest leaves the row as identified (no password).
        if (check.passwordMatched) g.state = RowIcon::Unlocked;
        g.comm = check.values;
        if (check.values.allowedMask) g.listedMask = check.values.allowedMask;
        g.hiddenMask = check.hiddenMask;
        g.rereading = false;
        g.reads.config = true;
    });
    return StepOutcome::Accepted;
}

}  // namespace lanvero
