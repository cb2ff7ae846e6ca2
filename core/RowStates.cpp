#include "core/RowStates.h"

#include "core/FormChecks.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

constexpr int kFirstImageHint = 3820;  // + RowIcon
constexpr int kNoConfigurationHint = 3826;
constexpr int kSharedAddressHint = 3827;

}  // namespace

int RowStateHint(const GatewayTable& table, int row) {
    const RowIcon image = table.Image(row);
    if (image == RowIcon::NoPassword && ReadingOfRow(table, row) == RowReading::NotRead)
        return kNoConfigurationHint;
    return kFirstImageHint + static_cast<int>(image);
}

std::vector<std::string> OtherMacsAtAddress(const GatewayTable& table, int row) {
    std::vector<std::string> others;
    if (row < 0 || row >= table.RowCount()) return others;
    // The address as the writes use it: a DHCP mark does not count.
    const Gateway& gateway = table.At(row);
    const uint32_t address = gateway.address.value_or(0);
    if (address == 0) return others;
    for (int other = 0; other < table.RowCount(); ++other) {
        const Gateway& o = table.At(other);
        if (other == row || o.address.value_or(0) != address || o.mac == gateway.mac) continue;
        others.push_back(MacText(o.mac));
    }
    return others;
}

std::string SharedAddressHint(const GatewayTable& table, int row) {
    const std::vector<std::string> others = OtherMacsAtAddress(table, row);
    if (others.empty()) return {};
    std::string macs;
    for (const std::string& mac : others) macs += (macs.empty() ? "" : ", ") + mac;
    return StrWith(kSharedAddressHint, {UnicastAddressText(table.At(row)), macs});
}

}  // namespace lanvero
