// The family table holds both dialects' ports, headers, command codes, reply
// lengths and waits; each row is pinned here against the bytes and times the
// families are defined with, so a code swapped between telegrams or families
// shows as the telegram it breaks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "HexBytes.h"
#include "protocol/Families.h"

namespace lanvero {
namespace {

std::vector<uint8_t> Bytes(const std::array<uint8_t, 4>& header) {
    return {header.begin(), header.end()};
}

struct ReplyCase {
    FamilyReply FamilyRow::*reply;
    const char* name;
    const char* header[2];  // family 0, family 1
    std::size_t length[2];
};

TEST(FamilyTable, EachRowIsItsFamily) {
    ASSERT_EQ(kFamilyTable.size(), 2u);
    const uint16_t ports[2] = {30718, 15556};
    const int searchWaits[2] = {1000, 100};
    const int writeWaits[2] = {8000, 500};
    for (int family = 0; family < 2; ++family) {
        SCOPED_TRACE(family);
        const FamilyRow& f = kFamilyTable[static_cast<std::size_t>(family)];
        EXPECT_EQ(f.number, family);
        EXPECT_EQ(f.port, ports[family]);
        EXPECT_EQ(f.searchWaitMs, searchWaits[family]);
        EXPECT_EQ(f.writeWaitMs, writeWaits[family]);
    }

    // Every request the program sends: its four header bytes in wire order.
    struct RequestCase {
        std::uint8_t FamilyRow::*code;
        const char* name;
        const char* header[2];
    };
    const RequestCase requests[] = {
        {&FamilyRow::search, "search", {"00 00 00 F6", "00 01 00 BB"}},
        {&FamilyRow::identity, "identity", {"00 00 00 E5", "00 01 00 BC"}},
        {&FamilyRow::network, "network", {"00 00 00 F8", "00 01 00 BD"}},
        {&FamilyRow::config, "config", {"00 00 00 E6", "00 01 00 BE"}},
        {&FamilyRow::configWrite, "config write", {"00 00 00 C6", "00 01 00 CE"}},
        {&FamilyRow::oemWrite, "OEM write", {"00 00 00 C5", "00 01 00 CC"}},
        {&FamilyRow::ipSetup, "IP-SETUP", {"00 00 00 FC", "00 01 00 CD"}},
        // Family 1 writes its network parameters with the IP-SETUP code.
        {&FamilyRow::networkWrite, "network write", {"00 00 00 FA", "00 01 00 CD"}},
    };
    for (const RequestCase& r : requests) {
        for (int family = 0; family < 2; ++family) {
            const FamilyRow& f = kFamilyTable[static_cast<std::size_t>(family)];
            EXPECT_EQ(Bytes(RequestHeaderOf(f, f.*r.code)), test::Hex(r.header[family]))
                << r.name << ", family " << family;
        }
    }

    // Every reply evaluated: header and exact length.
    const ReplyCase replies[] = {
        {&FamilyRow::searchReply, "search", {"00 00 00 F7", "00 01 01 BB"}, {30, 12}},
        {&FamilyRow::identityReply, "identity", {"00 00 00 D5", "00 01 01 BC"}, {130, 10}},
        {&FamilyRow::networkReply, "network", {"00 00 00 F9", "00 01 01 BD"}, {124, 16}},
        {&FamilyRow::configReply, "config", {"00 00 00 D6", "00 01 01 BE"}, {130, 130}},
    };
    for (const ReplyCase& r : replies) {
        for (int family = 0; family < 2; ++family) {
            const FamilyRow& f = kFamilyTable[static_cast<std::size_t>(family)];
            const FamilyReply& reply = f.*r.reply;
            EXPECT_EQ(Bytes(ReplyHeaderOf(f, reply.code)), test::Hex(r.header[family]))
                << r.name << ", family " << family;
            EXPECT_EQ(reply.length, r.length[family]) << r.name << ", family " << family;
        }
    }

    // Lengths of the telegrams whose size differs by family.
    EXPECT_EQ(kFamilyTable[0].ipSetupLength, 20u);
    EXPECT_EQ(kFamilyTable[1].ipSetupLength, 10u);
    EXPECT_EQ(kFamilyTable[0].networkWriteLength, 124u);
    EXPECT_EQ(kFamilyTable[1].networkWriteLength, 18u);
    // Only family 0 reports DHCP and carries the OEM text in its identity reply.
    EXPECT_TRUE(kFamilyTable[0].reportsDhcp);
    EXPECT_FALSE(kFamilyTable[1].reportsDhcp);
    EXPECT_TRUE(kFamilyTable[0].identityCarriesOemText);
    EXPECT_FALSE(kFamilyTable[1].identityCarriesOemText);
}

// A family number from a table cell or a file: 1 is family 1, anything else 0.
TEST(FamilyTable, NumbersClampAsTheTableReadsThem) {
    const struct {
        int value;
        int family;
    } cases[] = {{0, 0}, {1, 1}, {-1, 0}, {2, 0}, {256, 0}, {257, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FamilyOf(c.value), c.family) << c.value;
        EXPECT_EQ(FamilyTraitsOf(c.value).number, c.family) << c.value;
    }
}

}  // namespace
}  // namespace lanvero
