#pragma once
// One gateway as the reads found it: the typed values the decoders gave, and
// which reads completed. The window's table cells, the list export and the command
// line's output are views of it; nothing reads a value back from a view. Plain C++.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/Telegrams.h"

namespace lanvero {

using MacAddress = std::array<uint8_t, 6>;

// The row image the window shows for a gateway's state; the numbers are the image
// list's.
enum class RowIcon : int {
    Found = 0,
    UnknownType = 1,
    NoPassword = 2,
    Locked = 3,
    Unlocked = 4,
    BadRecord = 5
};

// The mode list's entries: the record's mode byte, values above 3 taken as 3.
inline constexpr int kModeTcpServer = 0, kModeTcpClient = 1, kModeUdpActive = 2,
                     kModeUdpPassive = 3;
int ModeIndexOf(uint8_t modeByte);

struct Firmware {
    uint8_t major = 0;
    uint8_t minor = 0;
    bool operator==(const Firmware&) const = default;
};

// The network reply's values.
struct NetworkSettings {
    bool dhcp = false;  // family 0: the address setting is zero
    // As the reply gives them: family 0 its byte, family 1 from its mask (-1 for a
    // mask with a gap, 32 for none).
    int hostBits = 0;
    std::optional<uint32_t> defaultGateway;  // none for 0.0.0.0
    bool operator==(const NetworkSettings&) const = default;
};

struct Gateway {
    int family = 0;
    MacAddress mac{};
    // The search reply's sender, or the address a read went to; none for a row
    // made for a gateway that has not been read yet.
    std::optional<uint32_t> address;
    // The listed address carries the DHCP mark (a family-0 gateway on DHCP).
    bool dhcpMark = false;
    std::optional<Firmware> firmware;  // from the search reply
    uint32_t typeCode = 0;             // 0 until the identity is accepted
    std::string typeName;              // the catalogue name as listed; "" until identified
    std::optional<NetworkSettings> network;
    // Family 0 on DHCP: the host bits the network reply keeps for a fixed address
    // (network->hostBits reads 0 there).
    std::optional<int> storedHostBits;
    std::optional<ConfigValues> comm;  // the last record accepted
    // The allowed-IP mask the list shows: the last one a record carried.
    std::optional<uint32_t> listedMask;
    // The last record was TCP-Client's: its allowed-IP mask bytes, which that mode
    // does not use and a planned write keeps.
    std::optional<uint32_t> hiddenMask;
    RowIcon state = RowIcon::Found;
    // A read again is under way: port and remote address are not known until its
    // configuration reply.
    bool rereading = false;
    // What the latest read completed.
    struct Reads {
        bool identity = false;
        bool network = false;
        bool config = false;
    } reads;
};

// "%02X-%02X-%02X-%02X-%02X-%02X".
std::string MacText(const MacAddress& mac);
// Twelve upper-case hex digits.
std::string MacDigits(const MacAddress& mac);
// Twelve hex digits of either case, nothing else; nullopt otherwise.
std::optional<MacAddress> MacFromDigits(std::string_view text);
// The last two bytes, as IP-SETUP names a gateway.
uint16_t MacTail(const MacAddress& mac);

// The values' texts, as the table's cells and the window's form show them.
std::string FirmwareText(const Firmware& firmware);  // "%X.%X"
// Dotted, with " (DHCP)" where the row carries the mark; "" without an address.
std::string AddressText(const Gateway& gateway);
// Dotted, without the mark: where a unicast exchange sends; "" without an address.
std::string UnicastAddressText(const Gateway& gateway);
// "Host-Bits: %d" or "Host-Bits: %d / GW: %d.%d.%d.%d".
std::string SubnetText(const NetworkSettings& network);
// The subnet mask the host bits stand for: "" for 0, 0.0.0.0 for 32 and more, all
// ones for a negative count.
std::string SubnetMaskText(int hostBits);
// Dotted, "" for none.
std::string DefaultGatewayText(const NetworkSettings& network);
// The mode list's entry of a mode byte in the chosen language.
std::string ModeText(uint8_t modeByte);
// "???" while the gateway is read again, "" before its configuration came.
std::string PortText(const Gateway& gateway);
std::string RemoteIpText(const Gateway& gateway);

}  // namespace lanvero
