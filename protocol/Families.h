#pragma once
// The two protocol families in one table: port, header bytes, every command code
// and reply length, the waits that follow a search and a write, and where the
// bodies of the two dialects differ. Codecs and callers read a family's row;
// nothing else compares family numbers. A family number from outside (a table
// cell, a file) is read as the gateway table reads it: 1 is family 1, anything
// else family 0.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lanvero {

// A reply the program evaluates: its command code (the header's last byte) and
// its exact length.
struct FamilyReply {
    std::uint8_t code;
    std::size_t length;
};

struct FamilyRow {
    int number;                                 // as column 14 shows it, "0" or "1"
    std::uint16_t port;                         // remote and local
    std::array<std::uint8_t, 3> requestHeader;  // a request's header before its command code
    std::array<std::uint8_t, 3> replyHeader;    // a reply's header before its command code
    int searchWaitMs;                           // the list refresh's wait after its search
    int writeWaitMs;                            // set configuration's wait after each write

    // Request command codes.
    std::uint8_t search, identity, network, config, configWrite, oemWrite, ipSetup, networkWrite;
    // Replies evaluated.
    FamilyReply searchReply, identityReply, networkReply, configReply;

    // Where the two dialects' bodies differ.
    std::size_t searchMacAt, firmwareMajorAt, firmwareMinorAt;  // in the search reply
    bool typeLittleEndian;        // the identity reply's type code at 4
    bool identityCarriesOemText;  // the identity reply holds the OEM text from 8
    bool reportsDhcp;  // network reply: address setting at 4 (zero on DHCP), host bits at 10
    std::size_t networkGatewayAt;  // network reply: the default gateway
    std::size_t ipSetupLength;
    bool ipSetupTagged;  // "IP-SETUP" at 4
    std::size_t ipSetupMacTailAt, ipSetupAddressAt;
    std::size_t networkWriteLength;
    bool networkWriteHostBits;  // host bits at 10, else the mask there
    std::size_t networkWriteGatewayAt;
};

inline constexpr int kFamilyCount = 2;

// clang-format off
inline constexpr std::array<FamilyRow, kFamilyCount> kFamilyTable{{
    {0, 30718, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, 1000, 8000,
     0xF6, 0xE5, 0xF8, 0xE6, 0xC6, 0xC5, 0xFC, 0xFA,
     {0xF7, 30}, {0xD5, 130}, {0xF9, 124}, {0xD6, 130},
     24, 7, 6, true, true, true, 16,
     20, true, 14, 16,
     124, true, 16},
    {1, 15556, {0x00, 0x01, 0x00}, {0x00, 0x01, 0x01}, 100, 500,
     0xBB, 0xBC, 0xBD, 0xBE, 0xCE, 0xCC, 0xCD, 0xCD,
     {0xBB, 12}, {0xBC, 10}, {0xBD, 16}, {0xBE, 130},
     4, 10, 11, false, false, false, 12,
     10, false, 4, 6,
     18, false, 14},
}};
// clang-format on

// The family a number from outside selects: 1 is family 1, any other value 0.
constexpr int FamilyOf(int value) { return value == 1 ? 1 : 0; }

// The row of the family a number selects, clamped as FamilyOf.
constexpr const FamilyRow& FamilyTraitsOf(int value) {
    return kFamilyTable[static_cast<std::size_t>(FamilyOf(value))];
}

// A request's four header bytes: the family's header and the command code.
constexpr std::array<std::uint8_t, 4> RequestHeaderOf(const FamilyRow& family, std::uint8_t code) {
    return {family.requestHeader[0], family.requestHeader[1], family.requestHeader[2], code};
}

// A reply's four header bytes.
constexpr std::array<std::uint8_t, 4> ReplyHeaderOf(const FamilyRow& family, std::uint8_t code) {
    return {family.replyHeader[0], family.replyHeader[1], family.replyHeader[2], code};
}

}  // namespace lanvero
