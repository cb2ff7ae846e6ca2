#include "ReadSteps.h"

#include "protocol/TypeCatalogue.h"
#include "resources/Strings.h"

namespace lanvero {

int AppendSearchRow(GatewayTable& table, const std::string& source, const SearchReply& reply) {
    const int row = table.AppendRow("???", RowIcon::Found, 0);
    table.SetText(row, col::kIp, source);
    table.SetText(row, col::kMac, reply.MacText());
    table.SetText(row, col::kFirmware, reply.FirmwareText());
    table.SetText(row, col::kFamily, std::to_string(reply.family));
    return row;
}

StepOutcome ApplyIdentityReply(GatewayTable& table, int row, uint32_t typeFilter,
                               const uint8_t* data, std::size_t length) {
    const auto reply = DecodeIdentityReply(data, length);
    if (!reply) return StepOutcome::NotThisReply;
    const int nameString = LookupTypeName(reply->typeCode, typeFilter);
    if (nameString == 0) return StepOutcome::Rejected;
    if (!IdentityOemMatches(data, length, OemIdentificationText())) return StepOutcome::Rejected;
    table.SetText(row, col::kType, Str(nameString));
    table.SetItemData(row, reply->typeCode);
    table.SetImage(row, RowIcon::NoPassword);
    return StepOutcome::Accepted;
}

StepOutcome ApplyNetworkReply(GatewayTable& table, int row, const std::string& source,
                              const uint8_t* data, std::size_t length) {
    const auto reply = DecodeNetworkReply(data, length);
    if (!reply) return StepOutcome::NotThisReply;
    table.SetText(row, col::kIp, NetworkAddressText(*reply, source));
    table.SetText(row, col::kSubnet, NetworkSubnetText(*reply));
    return StepOutcome::Accepted;
}

StepOutcome ApplyConfigReply(GatewayTable& table, int row, bool passwordProtection,
                             std::string_view password, const uint8_t* data, std::size_t length) {
    const ConfigCheck check = CheckConfigReply(data, length, table.Text(row, col::kMac),
                                               table.ItemData(row), passwordProtection, password);
    switch (check.result) {
        case ConfigCheck::Result::NotThisReply:
            return StepOutcome::NotThisReply;
        case ConfigCheck::Result::BadRecord:
        case ConfigCheck::Result::Locked:
            if (check.icon) table.SetImage(row, *check.icon);
            return StepOutcome::Rejected;
        case ConfigCheck::Result::Accepted:
            break;
    }
    if (check.icon) table.SetImage(row, *check.icon);
    table.SetText(row, col::kMode, Str(kStringFirstMode + check.modeIndex));
    table.SetText(row, col::kPort, check.port);
    table.SetText(row, col::kRemoteIp, check.remoteIp);
    if (check.allowedMask) table.SetText(row, col::kMask, *check.allowedMask);
    table.SetText(row, col::kBaud, check.baud);
    table.SetText(row, col::kDataBits, check.dataBits);
    table.SetText(row, col::kStopBits, check.stopBits);
    table.SetText(row, col::kParity, check.parity);
    table.SetText(row, col::kFlow, check.flow);
    return StepOutcome::Accepted;
}

}  // namespace lanvero
