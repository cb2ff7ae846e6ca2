/*
 * Formats the typed values of a gateway as the texts shown for it, and parses MAC digits back into
 * bytes. An absent optional value becomes an empty text. Port and remote address are the exception
 * while a row is being read again: they show a placeholder whatever record is still held.
 */
#include "core/Gateway.h"

#include <cstdio>

#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

constexpr const char* kNotYetRead = "???";

// Returns -1 for a character that is no hex digit, which MacFromDigits uses to reject the whole
// text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int ModeIndexOf(uint8_t modeByte) { return modeByte > 3 ? 3 : modeByte; }

std::string MacText(const MacAddress& mac) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return buf;
}

std::string MacDigits(const MacAddress& mac) {
    char buf[13];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return buf;
}

std::optional<MacAddress> MacFromDigits(std::string_view text) {
    // The length is checked first, so the pairwise indexing below cannot run past the end.
    // Separators are not accepted; CanonicalMac removes them beforehand.
    if (text.size() != 12) return std::nullopt;
    MacAddress mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        mac[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return mac;
}

// A MAC ending in 01-02 gives 0x0102, which is 258.
uint16_t MacTail(const MacAddress& mac) { return static_cast<uint16_t>((mac[4] << 8) | mac[5]); }

std::string FirmwareText(const Firmware& firmware) {
    char buf[8];
    // Both parts print in hexadecimal, so minor version 10 appears as "A".
    std::snprintf(buf, sizeof buf, "%X.%X", firmware.major, firmware.minor);
    return buf;
}

std::string AddressText(const Gateway& gateway) {
    std::string text = UnicastAddressText(gateway);
    if (gateway.dhcpMark) text += " (DHCP)";
    return text;
}

std::string UnicastAddressText(const Gateway& gateway) {
    return gateway.address ? FormatDotted(*gateway.address) : std::string();
}

std::string SubnetText(const NetworkSettings& network) {
    std::string text = "Host-Bits: " + std::to_string(network.hostBits);
    if (network.defaultGateway) text += " / GW: " + FormatDotted(*network.defaultGateway);
    return text;
}

std::string SubnetMaskText(int hostBits) {
    if (hostBits == 0) return {};
    // 1..31 clear the low bits, 32 and more clear everything, a negative count nothing.
    uint32_t mask = 0xFFFFFFFFu;
    // 32 needs its own case because shifting a 32-bit value by 32 is undefined. For 8 host bits, 1
    // << 8 less 1 is 0xFF, and its complement is 255.255.255.0.
    if (hostBits >= 32) {
        mask = 0;
    } else if (hostBits > 0) {
        mask = ~((uint32_t{1} << hostBits) - 1u);
    }
    return FormatDotted(mask);
}

std::string DefaultGatewayText(const NetworkSettings& network) {
    return network.defaultGateway ? FormatDotted(*network.defaultGateway) : std::string();
}

std::string ModeText(uint8_t modeByte) { return Str(kStringFirstMode + ModeIndexOf(modeByte)); }

std::string PortText(const Gateway& gateway) {
    // The flag is tested before comm, which may still hold the record from an earlier read.
    if (gateway.rereading) return kNotYetRead;
    return gateway.comm ? std::to_string(gateway.comm->port) : std::string();
}

std::string RemoteIpText(const Gateway& gateway) {
    if (gateway.rereading) return kNotYetRead;
    return gateway.comm ? FormatDotted(gateway.comm->remoteIp) : std::string();
}

}  // namespace lanvero
