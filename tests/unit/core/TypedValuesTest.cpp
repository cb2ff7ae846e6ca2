// What a typed value must look like before it is converted and sent: every
// text the address conversions would quietly turn into another value is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/FormChecks.h"
#include "core/TypedValues.h"

namespace lanvero {
namespace {

struct TypedCase {
    const char* text;
    bool address, mask, port, macByte;
};

TEST(TypedValues, Cases) {
    const TypedCase cases[] = {
        // text                address mask   port   mac byte
        {"192.168.1.20", true, false, false, false},
        {"0.0.0.0", true, false, false, false},  // a mask needs one bits
        {"255.255.255.255", true, true, false, false},
        {"255.255.255.0", true, true, false, false},
        {"128.0.0.0", true, true, false, false},
        {"255.0.255.0", true, false, false, false},    // one bits not one run
        {"0.255.255.255", true, false, false, false},  // not from the top
        {"192.168.001.020", true, false, false, false},
        {" 10.0.0.1\t", true, false, false, false},      // blanks around the whole text
        {"192.168.10.300", false, false, false, false},  // would spill into the next field
        {"256.0.0.0", false, false, false, false},
        {"1.2.3.-2", false, false, false, false},
        {"+1.2.3.4", false, false, false, false},
        {"192.168.1", false, false, false, false},
        {"1.2.3.4.5", false, false, false, false},
        {"1.2.3.4.", false, false, false, false},
        {"1..3.4", false, false, false, false},
        {".1.2.3", false, false, false, false},
        {"1.2.3.0001", false, false, false, false},     // four digits in a field
        {"192.168. 1.20", false, false, false, false},  // blank inside
        {"10.0.0.1 (DHCP)", false, false, false, false},
        {"a.b.c.d", false, false, false, false},
        {"", false, false, false, false},
        {"0", false, false, true, false},
        {"10001", false, false, true, false},
        {"65535", false, false, true, false},
        {"00080", false, false, true, false},
        {" 4001 ", false, false, true, false},
        {"65536", false, false, false, false},
        {"100000", false, false, false, false},
        {"-1", false, false, false, false},
        {"+80", false, false, false, false},
        {"80a", false, false, false, false},
        {"8 0", false, false, false, false},
        {"44", false, false, true, true},
        {"aF", false, false, false, true},
        {" 0A ", false, false, false, true},
        {"1FF", false, false, false, false},
        {"F", false, false, false, false},
        {"ZZ", false, false, false, false},
        {"0x", false, false, false, false},
        {"4 4", false, false, false, false},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(IsTypedAddress(c.text), c.address);
        EXPECT_EQ(IsTypedSubnetMask(c.text), c.mask);
        EXPECT_EQ(IsTypedPort(c.text), c.port);
        EXPECT_EQ(IsTypedMacByte(c.text), c.macByte);
    }
}

TEST(TypedValues, GatewayAddressFieldAlsoTakesTheDhcpSpellings) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},      // DHCP
        {"DHCP", true},  // what the command writes back for an empty field
        {"dhcp", true},
        {"192.168.1.20", true},
        {"192.168.1.20 (DHCP)", true},  // as a DHCP gateway is listed
        {"DHCP (DHCP)", true},
        {"  (DHCP)", true},
        {"192.168.1.300 (DHCP)", false},
        {"192.168.1.20 DHCP", false},
        {"(DHCP) 192.168.1.20", false},
        {"DHCPX", false},
        {"new", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsTypedGatewayAddress(text), valid) << text;
}

// The address fields of a change as the command line and a saved list give them:
// one reading for both, the value as the writes take it.
TEST(TypedValues, AddressFieldsOfAChangeReadAsTheWritesTakeThem) {
    using Read = std::optional<std::string> (*)(std::string_view);
    struct Case {
        Read read;
        const char* text;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {ReadGatewayAddress, "Dhcp", "DHCP"},
        {ReadGatewayAddress, "0.0.0.0", "DHCP"},  // asks for DHCP too
        {ReadGatewayAddress, "192.168.001.020", "192.168.1.20"},
        {ReadGatewayAddress, " 192.168.1.20", std::nullopt},  // no blanks around it
        {ReadGatewayAddress, "192.168.1.300", std::nullopt},
        {ReadSubnetMask, "255.255.0.0", "255.255.0.0"},
        {ReadSubnetMask, "255.0.255.0", std::nullopt},
        {ReadSubnetMask, "", std::nullopt},
        {ReadDefaultGateway, "NONE", ""},
        {ReadDefaultGateway, "192.168.1.1", "192.168.1.1"},
        {ReadDefaultGateway, "dhcp", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(c.text), c.value) << c.text;
    EXPECT_EQ(ParseNumber("2147483647", 1, 2147483647), 2147483647);
    EXPECT_EQ(ParseNumber("2147483648", 1, 2147483647), std::nullopt);
    EXPECT_EQ(ParseNumber("-1", -5, 5), std::nullopt);  // digits alone
}

}  // namespace
}  // namespace lanvero
