/*
 * Pins how address, number and MAC texts become values, mostly through tables of input and
 * expected result that one loop runs through the parser. The parsers are lenient: bad text yields
 * 0, a saturated number or the all-ones address, so the tables fix which fallback each one gives.
 * A failing row prints its input, which identifies it without a row number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "protocol/AddressText.h"

namespace lanvero {
namespace {

struct ParseCase {
    const char* text;
    uint32_t value;
};

TEST(ParseDottedIPv4, Cases) {
    const ParseCase cases[] = {
        {"", 0},
        {"192.168.1.20", 0xC0A80114u},
        {"192.168.1", 0xC0A80100u},        // missing field counts as 0
        {"1.2.3.4.5", 0x01020304u},        // text after the fourth field ignored
        {"10.0.0.1 (DHCP)", 0x0A000001u},  // text after a number ignored
        {"DHCP", 0},
        {" 10. 1.2.3", 0x0A010203u},  // leading white space per field
        {"+5.0.0.0", 0x05000000u},
        {"1..3", 0x01000300u},
        {"1.300.0.0", 0x012C0000u},  // 300 spills into the first field
        {"1.2.3.-2", 0xFFFFFFFEu},   // negative field spills into all
        {"a.b.c.d", 0},
        {"99999999999.0.0.0", 0xFF000000u},  // saturated, then shifted in 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDottedIPv4(c.text), c.value) << '"' << c.text << '"';
}

// hostBits is the number of zero bits as long as the ones form a single run, and -1 when they are
// split. Zero has 32 host bits and still is not a mask.
struct MaskCase {
    uint32_t value;
    bool isMask;
    int hostBits;
};

TEST(SubnetMask, IsSubnetMaskAndHostBits) {
    const MaskCase cases[] = {
        {0x00000000u, false, 32},
        {0xFFFFFFFFu, true, 0},
        {0xFFFFFF00u, true, 8},
        {0x80000000u, true, 31},
        {0xFF00FF00u, false, -1},
        {0x00FFFFFFu, false, 8},  // host bits do not need the run to reach bit 31
        {0xFFFF00FFu, false, -1},
        {0x00000001u, false, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSubnetMask(c.value), c.isMask) << std::hex << c.value;
        EXPECT_EQ(MaskToHostBits(c.value), c.hostBits) << std::hex << c.value;
    }
}

TEST(InetConversions, BehaveLikeTheCLibrary) {
    const ParseCase cases[] = {
        {"192.168.1.255", 0xC0A801FFu},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"", 0xFFFFFFFFu},
        {"letters", 0xFFFFFFFFu},
        {"256.1.1.1", 0xFFFFFFFFu},
        {"10.0.0.1 (DHCP)", 0x0A000001u},  // stops at the first blank
        {"127.1", 0x7F000001u},
        {"0x7f.1", 0x7F000001u},
        {"0.0.0.0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(InetAddr(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(InetNtoa(0xC0A801FFu), "192.168.1.255");
    EXPECT_EQ(InetNtoa(0), "0.0.0.0");
    EXPECT_EQ(FormatDotted(0x0A000001u), "10.0.0.1");
    const uint8_t wire[4] = {192, 168, 1, 1};
    EXPECT_EQ(FormatDottedBytes(wire), "192.168.1.1");
}

// A sign counts only directly before a digit, so "- 5" gives 0. The limits themselves and anything
// beyond them give the same result.
TEST(LeadingNumbers, DecimalSaturatesInsteadOfOverflowing) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"  42abc", 42},
        {"-17", -17},
        {"+8", 8},
        {"x1", 0},
        {"- 5", 0},
        {"\t\n 5", 5},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingInt(c.text), c.value) << '"' << c.text << '"';
}

// A minus sign negates in 32 bits, so -1 gives the same 0xFFFFFFFF as a number that is too large.
TEST(LeadingNumbers, HexLikeStrtoul) {
    const ParseCase cases[] = {
        {"", 0},
        {"ff", 0xFFu},
        {"0x1A", 0x1Au},
        {"0X1a", 0x1Au},
        {"0x", 0},
        {"0xg", 0},
        {"+10", 0x10u},
        {" -1", 0xFFFFFFFFu},
        {"-2", 0xFFFFFFFEu},
        {"44GG", 0x44u},
        {"GG", 0},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"100000000", 0xFFFFFFFFu},  // does not fit: saturates
        {"01100200(GarnoGateway)", 0x01100200u},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingHex(c.text), c.value) << '"' << c.text << '"';
}

// Only NormaliseMac changes the case. RemoveBlanks keeps the brackets, and LeadingHex can still
// read such a text because it stops at the first character that is no hex digit.
TEST(MacText, SeparatorsAndCase) {
    EXPECT_EQ(NormaliseMac("00-0a-0B 0c-0d-0e"), "000A0B0C0D0E");
    EXPECT_EQ(StripMacSeparators("00-0a-0B 0c-0d-0e"), "000a0B0c0d0e");
    EXPECT_EQ(RemoveBlanks("01 10 02 00 (Garno Gateway)"), "01100200(GarnoGateway)");
}

}  // namespace
}  // namespace lanvero
