#include "core/RowStates.h"

#include <algorithm>

#include "core/FormChecks.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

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
    if (image == RowIcon::NoPassword && ReadingOfRow(table, row) == RowReading::NotRead)
        return kNoConfigurationHint;
    return kFirstImageHint + static_cast<int>(image);
}

std::vector<std::string> OtherMacsAtAddress(const GatewayTable& table, int row) {
    std::vector<std::string> others;
    if (row < 0 || row >= table.RowCount()) return others;
    // The address as the writes read it: a DHCP mark does not count.
    const uint32_t address = ParseDottedIPv4(table.Text(row, col::kIp));
    if (address == 0) return others;
    const std::string mac = StripMacSeparators(table.Text(row, col::kMac));
    for (int other = 0; other < table.RowCount(); ++other) {
        if (other == row || ParseDottedIPv4(table.Text(other, col::kIp)) != address) continue;
        if (StripMacSeparators(table.Text(other, col::kMac)) == mac) continue;
        others.push_back(table.Text(other, col::kMac));
    }
    return others;
}

std::string SharedAddressHint(const GatewayTable& table, int row) {
    const std::vector<std::string> others = OtherMacsAtAddress(table, row);
    if (others.empty()) return {};
    return StrWith(kSharedAddressHint,
                   {FormatDotted(ParseDottedIPv4(table.Text(row, col::kIp))), Joined(others)});
}

std::vector<std::string> OtherAddressesOfMac(const GatewayTable& table, int row) {
    std::vector<std::string> others;
    if (row < 0 || row >= table.RowCount()) return others;
    const uint32_t address = ParseDottedIPv4(table.Text(row, col::kIp));
    const std::string mac = StripMacSeparators(table.Text(row, col::kMac));
    for (int other = 0; other < table.RowCount(); ++other) {
        if (StripMacSeparators(table.Text(other, col::kMac)) != mac) continue;
        const uint32_t at = ParseDottedIPv4(table.Text(other, col::kIp));
        const std::string text = FormatDotted(at);
        if (at == address || std::find(others.begin(), others.end(), text) != others.end())
            continue;
        others.push_back(text);
    }
    return others;
}

std::string SharedMacHint(const GatewayTable& table, int row) {
    const std::vector<std::string> others = OtherAddressesOfMac(table, row);
    if (others.empty()) return {};
    return StrWith(kSharedMacHint, {table.Text(row, col::kMac), Joined(others)});
}

std::vector<MacAtAddresses> MacsAtSeveralAddresses(const GatewayTable& table) {
    std::vector<MacAtAddresses> out;
    for (int row = 0; row < table.RowCount(); ++row) {
        const std::string mac = StripMacSeparators(table.Text(row, col::kMac));
        const bool named = std::any_of(out.begin(), out.end(), [&](const MacAtAddresses& m) {
            return StripMacSeparators(m.mac) == mac;
        });
        if (named) continue;
        std::vector<std::string> others = OtherAddressesOfMac(table, row);
        if (others.empty()) continue;
        others.insert(others.begin(), FormatDotted(ParseDottedIPv4(table.Text(row, col::kIp))));
        out.push_back({table.Text(row, col::kMac), std::move(others)});
    }
    return out;
}

}  // namespace lanvero
