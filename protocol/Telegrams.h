#pragma once
// Every telegram the program sends and every reply it evaluates, both families.
// Decoders take bytes and a length, never read past the length and never throw;
// anything that is not exactly the reply they know gives std::nullopt.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ConfigRecord.h"
#include "protocol/Families.h"

namespace lanvero {

inline constexpr uint16_t kPortFamily0 = kFamilyTable[0].port;
inline constexpr uint16_t kPortFamily1 = kFamilyTable[1].port;

// Family 1 selects 15556, any other value 30718.
uint16_t FamilyPort(int family);

enum class ReceiveMode : int {
    None = 0,
    Search = 1,
    Identity = 2,
    Configuration = 3,
    ConfigWrite = 4,
    OemWrite = 5,
    Network = 6,
    NetworkUpdate = 7,
};

// The bare 4-byte requests.
enum class Request { Search, Identity, Network, Config };
std::array<uint8_t, 4> RequestHeader(Request request, int family);

// Search reply: 30 bytes 00 00 00 F7 (family 0) or 12 bytes 00 01 01 BB (family 1).
struct SearchReply {
    int family = 0;
    std::array<uint8_t, 6> mac{};
    uint8_t firmwareMajor = 0;
    uint8_t firmwareMinor = 0;
};
std::optional<SearchReply> DecodeSearchReply(const uint8_t* data, std::size_t length);

// Identity reply: 130 bytes 00 00 00 D5 (type LE at 4, OEM text at 8) or
// 10 bytes 00 01 01 BC (type BE at 4).
struct IdentityReply {
    int family = 0;
    uint32_t typeCode = 0;
};
std::optional<IdentityReply> DecodeIdentityReply(const uint8_t* data, std::size_t length);
// Family 0: the OEM text must stand from offset 8, character by character; an
// empty text passes. Family 1 always passes.
bool IdentityOemMatches(const uint8_t* data, std::size_t length, std::string_view oemText);

// Network reply: 124 bytes 00 00 00 F9 or 16 bytes 00 01 01 BD.
struct NetworkReply {
    int family = 0;
    bool dhcp = false;  // family 0 only: address setting at offset 4 is zero
    int hostBits = 0;
    // Family 0: the host bits byte as the gateway keeps it, on DHCP too (where
    // hostBits reads 0); family 1: hostBits.
    int storedHostBits = 0;
    std::array<uint8_t, 4> gateway{};  // wire order, first octet first
};
std::optional<NetworkReply> DecodeNetworkReply(const uint8_t* data, std::size_t length);

// The communication and serial values a configuration record carries, raw: a
// byte no list knows keeps its value, so that writing it back changes nothing.
inline constexpr uint8_t kRecordModeTcpClient = 1;  // its record carries no allowed-IP mask
struct ConfigValues {
    uint8_t mode = 0;
    uint16_t port = 0;
    uint32_t remoteIp = 0;                // host value, first octet on top
    std::optional<uint32_t> allowedMask;  // none for a TCP-Client record
    int32_t baud = 0;
    uint8_t dataBits = 0;
    uint8_t stopBits = 0;
    uint8_t parity = 0;
    uint8_t flow = 0;
    bool operator==(const ConfigValues&) const = default;
};

// Configuration reply checks, in their fixed order, against the gateway's MAC
// address and type code.
struct ConfigCheck {
    enum class Result { NotThisReply, BadRecord, Locked, Accepted };
    Result result = Result::NotThisReply;
    // Accepted with a non-zero digest that the password matches.
    bool passwordMatched = false;
    ConfigValues values;  // Accepted only
    // Accepted TCP-Client record: the allowed-IP mask bytes its mode does not use.
    std::optional<uint32_t> hiddenMask;
};
ConfigCheck CheckConfigReply(const uint8_t* data, std::size_t length,
                             const std::array<uint8_t, 6>& mac, uint32_t typeCode,
                             bool passwordProtection, std::string_view password);

// IP-SETUP: family 0 20 bytes "IP-SETUP", family 1 10 bytes.
std::vector<uint8_t> BuildIpSetup(int family, uint32_t newAddress, uint16_t macTail);
// MAC tail from a normalised MAC text: its last four characters read as hex.
uint16_t MacTailFromText(std::string_view normalisedMac);

// Network update built from a received network reply: 124 -> 124 bytes for port
// 30718, 16 -> 18 bytes for port 15556; nullopt for anything else.
struct NetworkUpdate {
    std::vector<uint8_t> bytes;
    uint16_t port = 0;
};
std::optional<NetworkUpdate> BuildNetworkUpdate(const uint8_t* reply, std::size_t length,
                                                uint32_t mask, uint32_t defaultGateway);
// Zero bits below the lowest one bit, at most 32; 0 for a zero mask.
int HostBitsOfMask(uint32_t mask);
// Any 4-byte datagram whose byte 3 is FB.
bool IsNetworkUpdateAck(const uint8_t* data, std::size_t length);

// OEM write: header, type code LE at 4, OEM text and zero from 8, zeros after.
std::array<uint8_t, kRecordSize> BuildOemWrite(int family, uint32_t typeCode,
                                               std::string_view oemText);
using RandomByteSource = std::function<uint8_t()>;
// A pseudo-random source seeded like the original: with the current time.
RandomByteSource TimeSeededRandom();
// Configuration write of the values; without an allowed-IP mask its bytes keep
// the filler.
std::array<uint8_t, kRecordSize> BuildConfigWrite(int family, const std::array<uint8_t, 6>& mac,
                                                  uint32_t typeCode, const ConfigValues& values,
                                                  bool passwordProtection,
                                                  std::string_view password,
                                                  const RandomByteSource& random);

}  // namespace lanvero
