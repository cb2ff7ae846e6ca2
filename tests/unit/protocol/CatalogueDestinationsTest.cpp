/*
 * Checks the table of gateway types with its lookups, and the choice of broadcast addresses to
 * send to. The table is compared row by row, then queried by code, edition filter and mode. For
 * the destinations, each adapter's address and mask give one broadcast address, and the setting
 * decides between a single address and the whole adapter list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/Destinations.h"
#include "protocol/TypeCatalogue.h"

namespace lanvero {
namespace {

using Strings = std::vector<std::string>;

TEST(TypeCatalogue, RowsInOrder) {
    const GatewayType expected[] = {
        {0x00000001u, 153, 0xFu}, {0x00020001u, 154, 0x8u}, {0x00000003u, 155, 0x8u},
        {0x00010001u, 156, 0x8u}, {0x00030001u, 157, 0x2u}, {0x00030002u, 158, 0xAu},
        {0x01100200u, 159, 0x8u}, {0x01100100u, 160, 0xFu}, {0x02100300u, 161, 0x8u},
        {0x02100400u, 162, 0x8u},
    };
    // This must stop the test on a mismatch, since the loop indexes expected by the catalogue's
    // size.
    ASSERT_EQ(kGatewayTypes.size(), std::size(expected));
    for (std::size_t i = 0; i < kGatewayTypes.size(); ++i) {
        EXPECT_EQ(kGatewayTypes[i].code, expected[i].code) << "row " << i;
        EXPECT_EQ(kGatewayTypes[i].nameString, expected[i].nameString) << "row " << i;
        EXPECT_EQ(kGatewayTypes[i].modeMask, expected[i].modeMask) << "row " << i;
    }
}

// Filter 0 lets every catalogued type through, any other filter only the type with that same code.
// Name 0 means not found, and a filter equal to an unknown code does not make it known.
TEST(TypeCatalogue, LookupWithEditionFilter) {
    const struct {
        uint32_t code, filter;
        int name;
    } cases[] = {
        {0x00030001u, 0, 157},         {0x00030001u, 0x00030001u, 157},
        {0x00030001u, 0x00030002u, 0},  // edition bound to another type
        {0x00000002u, 0, 0},            // not catalogued
        {0x00000002u, 0x00000002u, 0}, {0x00000001u, 0, 153},
        {0x02100400u, 0, 162},         {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookupTypeName(c.code, c.filter), c.name)
            << std::hex << c.code << " filter " << c.filter;
    }
}

// Mode numbers count down from the top bit: mode 0 is 8 and mode 3 is 1. A mask of 0xA, binary
// 1010, therefore allows modes 0 and 2. An unknown type has mask 0 and allows none.
TEST(TypeCatalogue, ModeMaskAndModeBits) {
    EXPECT_EQ(LookupModeMask(0x00030002u), 0xAu);
    EXPECT_EQ(LookupModeMask(0x01100100u), 0xFu);
    EXPECT_EQ(LookupModeMask(0x12345678u), 0u);
    const uint32_t bits[] = {8, 4, 2, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ModeBit(i), bits[i]);
    // A mode outside 0 to 3 gives no bit, so a test against any mask fails.
    EXPECT_EQ(ModeBit(-1), 0u);
    EXPECT_EQ(ModeBit(4), 0u);
    // Feldo allows TCP-Server and UDP active only.
    EXPECT_TRUE(LookupModeMask(0x00030002u) & ModeBit(0));
    EXPECT_FALSE(LookupModeMask(0x00030002u) & ModeBit(1));
    EXPECT_TRUE(LookupModeMask(0x00030002u) & ModeBit(2));
    EXPECT_FALSE(LookupModeMask(0x00030002u) & ModeBit(3));
}

TEST(Destinations, AdapterBroadcast) {
    EXPECT_EQ(AdapterBroadcast("192.168.1.10", "255.255.255.0"), "192.168.1.255");
    EXPECT_EQ(AdapterBroadcast("10.0.0.5", "255.0.0.0"), "10.255.255.255");
    EXPECT_EQ(AdapterBroadcast("0.0.0.0", "0.0.0.0"),
              "255.255.255.255");  // adapter without address
    EXPECT_EQ(AdapterBroadcast("192.168.1.10", "255.255.255.255"), "192.168.1.10");
}

TEST(Destinations, AdapterListKeepsOrderAndDuplicatesAndIsNeverEmpty) {
    EXPECT_EQ(
        BuildAdapterBroadcastList({{"192.168.1.10", "255.255.255.0"}, {"10.0.0.5", "255.0.0.0"}}),
        (Strings{"192.168.1.255", "10.255.255.255"}));
    EXPECT_EQ(BuildAdapterBroadcastList(
                  {{"192.168.1.10", "255.255.255.0"}, {"192.168.1.11", "255.255.255.0"}}),
              (Strings{"192.168.1.255", "192.168.1.255"}));
    EXPECT_EQ(BuildAdapterBroadcastList({}), (Strings{"255.255.255.255"}));
}

// The setting counts as a single address only if it reads as something other than 0xFFFFFFFF. That
// value stands for both the general broadcast and unreadable text, so both lead to the adapter
// list. A single address is written out anew from its number, which turns 127.1 into 127.0.0.1.
TEST(Destinations, ChoiceBySetting) {
    const Strings adapters{"192.168.1.255", "10.255.255.255"};
    const struct {
        const char* setting;
        Strings expected;
    } cases[] = {
        {"192.168.1.255", {"192.168.1.255"}},
        {"255.255.255.255", adapters},
        {"", adapters},
        {"letters", adapters},
        {"127.1", {"127.0.0.1"}},  // any form inet_addr reads
        {"10.0.0.255 extra", {"10.0.0.255"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDestinations(c.setting, adapters), c.expected) << c.setting;
    // This is the list an empty set of adapters produces, and it passes through like any other.
    EXPECT_EQ(ChooseDestinations("255.255.255.255", {"255.255.255.255"}),
              (Strings{"255.255.255.255"}));
}

}  // namespace
}  // namespace lanvero
