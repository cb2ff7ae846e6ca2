/*
 * Derives hints and address conflicts from the gateway table without changing it. Two searches
 * compare one row with the whole table, one by address and one by MAC address, and the hint
 * functions turn their findings into text, or into an empty string when nothing was found. The
 * table-wide list runs the MAC search once for each MAC address not yet reported.
 */
#include "core/RowStates.h"

#include <algorithm>

#include "core/FormChecks.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

// Image values 0 to 5 fit below the next constant; a value of 6 would give 3826, the hint for a
// missing configuration.
constexpr int kFirstImageHint = 3820;  // + RowIcon
constexpr int kNoConfigurationHint = 3826;
constexpr int kSharedAddressHint = 3827;
constexpr int kSharedMacHint = 3828;

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + text;
    return out;
}

}  // namespace

int RowStateHint(const GatewayTable& table, int row) {
    const RowIcon image = table.Image(row);
    // The identity reply alone already sets NoPassword, so the image cannot show whether the
    // configuration came; the row's reading decides.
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
    return StrWith(kSharedAddressHint, {UnicastAddressText(table.At(row)), Joined(others)});
}

std::vector<std::string> OtherAddressesOfMac(const GatewayTable& table, int row) {
    std::vector<std::string> others;
    if (row < 0 || row >= table.RowCount()) return others;
    const Gateway& gateway = table.At(row);
    const uint32_t address = gateway.address.value_or(0);
    for (int other = 0; other < table.RowCount(); ++other) {
        const Gateway& o = table.At(other);
        if (o.mac != gateway.mac) continue;
        const uint32_t at = o.address.value_or(0);
        const std::string text = FormatDotted(at);
        // The first test skips the row itself and its twin in the other family, the second an
        // address already collected.
        if (at == address || std::find(others.begin(), others.end(), text) != others.end())
            continue;
        others.push_back(text);
    }
    return others;
}

std::string SharedMacHint(const GatewayTable& table, int row) {
    const std::vector<std::string> others = OtherAddressesOfMac(table, row);
    if (others.empty()) return {};
    return StrWith(kSharedMacHint, {MacText(table.At(row).mac), Joined(others)});
}

std::vector<MacAtAddresses> MacsAtSeveralAddresses(const GatewayTable& table) {
    std::vector<MacAtAddresses> out;
    for (int row = 0; row < table.RowCount(); ++row) {
        const Gateway& gateway = table.At(row);
        const std::string mac = MacText(gateway.mac);
        const bool named = std::any_of(out.begin(), out.end(),
                                       [&](const MacAtAddresses& m) { return m.mac == mac; });
        if (named) continue;
        std::vector<std::string> others = OtherAddressesOfMac(table, row);
        if (others.empty()) continue;
        others.insert(others.begin(), FormatDotted(gateway.address.value_or(0)));
        out.push_back({mac, std::move(others)});
    }
    return out;
}

}  // namespace lanvero
