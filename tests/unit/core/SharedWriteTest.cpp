// The shared write's plan: a saved list's values taken by the export's names, and
// the fields not named going back exactly as the gateway reported them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SharedWrite.h"
#include "protocol/AddressText.h"

namespace lanvero {
namespace {

// Builds a list entry from name and value pairs alone, with every other member of ListedGateway at
// its default. The pairs are the export's field names and texts, so a case can hold one odd value
// and nothing else.
ListedGateway Listed(std::vector<std::pair<std::string, std::string>> fields) {
    ListedGateway g;
    g.fields = std::move(fields);
    return g;
}

// The baseline the planning tests start from: a gateway with both its network settings and its
// configuration values present. Only the state varies by parameter; a test that needs a gap or
// another type changes its own copy.
Gateway Read(RowIcon state = RowIcon::NoPassword) {
    Gateway g;
    g.typeName = "Arvel Gateway";
    g.typeCode = 0x00000001;
    g.state = state;
    g.address = ParseDottedIPv4("192.168.1.20");
    g.mac = MacFromDigits("024C56000120").value();
    NetworkSettings n;
    // Host bits count from the low end of the address: 8 leave 24 network bits, the mask
    // 255.255.255.0.
    n.hostBits = 8;
    n.defaultGateway = ParseDottedIPv4("192.168.1.1");
    g.network = n;
    ConfigValues c;
    c.mode = 2;
    c.port = 10001;
    c.remoteIp = ParseDottedIPv4("192.168.1.5");
    c.allowedMask = ParseDottedIPv4("255.255.255.0");
    c.baud = 57600;  // a rate the list does not hold
    c.dataBits = 7;
    c.stopBits = 2;
    c.parity = 1;
    c.flow = 0;
    g.comm = c;
    g.listedMask = c.allowedMask;
    return g;
}

TEST(SharedWriteTest, ASavedListsValuesAreTakenByTheExportsNamesOrRefusedByField) {
    struct Case {
        std::string field, value;
        bool taken;
    };
    // Modes, parity and flow are taken as the export's words, so the numbers "3" and "2" are
    // refused. Numbers are held to their range: port 65535 is the last one taken, and 65536 is
    // refused rather than wrapped to 0. A leading space is enough to refuse an address.
    const std::vector<Case> cases{
        {"mode", "udp-passive", true},
        {"mode", "UDP passiv", false},
        {"mode", "3", false},
        {"port", "65535", true},
        {"port", "65536", false},
        {"port", "-1", false},
        {"remoteIp", "10.0.0.1", true},
        {"remoteIp", " 10.0.0.1", false},
        {"allowedMask", "0.0.0.0", true},
        {"baud", "0", false},
        {"baud", "115200", true},
        {"parity", "odd", true},
        {"parity", "2", false},
        {"flow", "hardware", true},
        {"dataBits", "256", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + "=" + c.value);
        // Declared inside the loop so that each case starts with an empty name; a taken value must
        // leave it empty.
        std::string bad;
        const auto fields =
            SharedFieldsOf(Listed({{"mac", "02-4C-56-00-01-20"}, {c.field, c.value}}), bad);
        EXPECT_EQ(fields.has_value(), c.taken);
        EXPECT_EQ(bad, c.taken ? "" : c.field);
        if (fields) {
            // The list holds two pairs, but the MAC only says which gateway is meant, so one field
            // is named.
            EXPECT_EQ(fields->Named().size(), 1u);
        }
    }
    // Fields a list leaves out or empty name nothing; the address fields never count.
    std::string bad;
    // The MAC "x" is no address, yet the list is taken: this step does not judge it.
    const auto none = SharedFieldsOf(Listed({{"mac", "x"}, {"ip", "10.0.0.9"}, {"port", ""}}), bad);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Empty());
}

TEST(SharedWriteTest, TheFieldsNotNamedGoBackAsReadAndTheAddressAsListed) {
    SharedFields fields;
    fields.port = 4001;
    const auto request = PlanSharedWrite(Read(), fields, 0);
    ASSERT_TRUE(request);
    // If the plan held no configuration, the default values would fail the comparison below
    // instead of an empty optional being read.
    const ConfigValues planned = request->config.value_or(ConfigValues{});
    ConfigValues expected = *Read().comm;
    expected.port = 4001;
    // Comparing the whole struct catches any field that is lost or normalised on the way: the port
    // goes from 10001 to 4001, while the unlisted rate 57600 has to stay.
    EXPECT_EQ(planned, expected);
    EXPECT_EQ(request->ip, "192.168.1.20");
    EXPECT_FALSE(request->dhcpAsked);
    EXPECT_FALSE(request->networkNamed);
    // An explicit false, which differs from an empty optional: a gateway without a password is
    // written as not locked.
    EXPECT_EQ(request->lockRecord, std::optional<bool>(false));
    // The password that opens it keeps its lock.
    EXPECT_EQ(PlanSharedWrite(Read(RowIcon::Unlocked), fields, 0)->lockRecord,
              std::optional<bool>(true));
}

TEST(SharedWriteTest, AGatewayWithoutItsValuesTakesNoSharedWrite) {
    SharedFields fields;
    fields.port = 4001;
    Gateway notRead = Read();
    // The state still says NoPassword, so the missing values alone must cause the refusal. The
    // locked and bad-record cases are the reverse: they keep their values and are refused for
    // their state.
    notRead.comm.reset();
    struct Case {
        const char* what;
        Gateway gateway;
        int edition;
        SharedFields fields;
        int whyNot;
    };
    SharedFields serial;
    serial.baud = 9600;
    SharedFields highMode;
    highMode.mode = 7;
    Gateway unknownType = Read(RowIcon::UnknownType);
    unknownType.typeCode = 0;
    const std::vector<Case> cases{
        {"not read", notRead, 0, fields, sharedtext::kNotRead},
        {"locked", Read(RowIcon::Locked), 0, fields, sharedtext::kNotRead},
        {"bad record", Read(RowIcon::BadRecord), 0, fields, sharedtext::kNotRead},
        {"unknown type", unknownType, 0, fields, sharedtext::kNotRead},
        {"no such mode", Read(), 0, highMode, sharedtext::kModeTooHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto planned = PlanSharedWrite(c.gateway, c.fields, c.edition);
        EXPECT_FALSE(planned);
        // The error is read only when there is no plan. An unexpected plan gives 0 here, so the
        // loop can go on to the next case.
        EXPECT_EQ(planned ? 0 : planned.error().code, c.whyNot);
    }
}

// A row on DHCP as an export writes it: DHCP asked, its stored host bits as the mask
// and its default gateway; onto a gateway on a fixed address that reports DHCP the
// network parameters go first, alone, as apply sends them.
TEST(SharedWriteTest, ARestoreToDhcpSendsTheNetworkFirstAsApplyDoes) {
    // A mask is derived from the stored host bits: 16 of 32 leave 16 network bits, which is
    // 255.255.0.0. The default gateway "none" becomes an empty text that is still set, so it is
    // written as no gateway rather than left as it was.
    std::string bad;
    const auto fields = SharedFieldsOf(Listed({{"mac", "02-4C-56-00-01-20"},
                                               {"ip", "192.168.1.20"},
                                               {"dhcp", "true"},
                                               {"read", "true"},
                                               {"defaultGateway", "none"},
                                               {"storedHostBits", "16"}}),
                                       bad);
    ASSERT_TRUE(fields) << bad;
    EXPECT_TRUE(fields->Empty());  // no shared field among them
    EXPECT_EQ(fields->address.ip, std::optional<std::string>("DHCP"));
    EXPECT_EQ(fields->address.mask, std::optional<std::string>("255.255.0.0"));
    EXPECT_EQ(fields->address.gateway, std::optional<std::string>(""));
    EXPECT_FALSE(fields->address.besideDhcp);

    Gateway gateway = Read();
    // Takes whichever family reports DHCP, 0 if it does and otherwise 1; the assertion after it
    // covers the fallback too.
    gateway.family = FamilyTraitsOf(0).reportsDhcp ? 0 : 1;
    ASSERT_TRUE(FamilyTraitsOf(gateway.family).reportsDhcp);
    const std::vector<SharedFields> steps = RestoreSteps(gateway, *fields);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FALSE(steps[0].address.ip);
    EXPECT_EQ(steps[0].address.mask, fields->address.mask);
    EXPECT_EQ(steps[1].address.ip, std::optional<std::string>("DHCP"));
    EXPECT_FALSE(steps[1].address.mask || steps[1].address.gateway);
    const auto first = PlanSharedWrite(gateway, steps[0], 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ip, "192.168.1.20");
    EXPECT_TRUE(first->networkNamed && first->maskNamed);
    EXPECT_FALSE(first->dhcpAsked);
    const auto second = PlanSharedWrite(gateway, steps[1], 0);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->dhcpAsked);
    EXPECT_FALSE(second->networkNamed);
    // The guard sees the DHCP asked; a hand-written address beside it too.
    EXPECT_TRUE(RestoreAddressRequest(3, steps[1].address).dhcp);
    // Unlike the exported row above, this list has no "read" field, and its address is kept beside
    // the DHCP request instead of being dropped.
    const auto both =
        SharedFieldsOf(Listed({{"mac", "x"}, {"ip", "192.168.1.30"}, {"dhcp", "true"}}), bad);
    ASSERT_TRUE(both);
    EXPECT_EQ(RestoreAddressRequest(3, both->address).besideDhcp,
              std::optional<uint32_t>(ParseDottedIPv4("192.168.1.30")));
    // Already on DHCP: one write.
    gateway.dhcpMark = true;
    // The same fields gave two steps above; only the DHCP mark has changed since.
    EXPECT_EQ(RestoreSteps(gateway, *fields).size(), 1u);
}

}  // namespace
}  // namespace lanvero
