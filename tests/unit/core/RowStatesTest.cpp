// What each row's state tells the person at the window: the hint per row image
// and the gateways that answer at one address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RowStates.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

// One row as text. The address may be empty or end in "(DHCP)", and the MAC may be written with or
// without dashes.
struct Listed {
    const char* ip;
    const char* mac;
};

// Builds rows in the order given, which the tests rely on for row numbers and for the order of
// results.
GatewayTable TableOf(const std::vector<Listed>& rows) {
    GatewayTable table;
    for (const Listed& r : rows) {
        Gateway g;
        g.typeName = "Arvel Gateway";
        g.state = RowIcon::NoPassword;
        g.typeCode = 1;
        const std::string_view ip = r.ip;
        // An empty text leaves the address unset, which is how the "no address" case gets two rows
        // that must not count as sharing one.
        if (!ip.empty()) g.address = ParseDottedIPv4(ip);
        g.dhcpMark = ip.ends_with("(DHCP)");
        // The result is dereferenced unchecked, so each MAC in a test table must be valid.
        // Normalising first makes "024C00520010" and "02-4C-00-52-00-10" the same gateway.
        g.mac = *MacFromDigits(NormaliseMac(r.mac));
        table.Append(g);
    }
    return table;
}

struct SharedCase {
    const char* name;
    std::vector<Listed> rows;
    int row;
    // In table order, not sorted: asked for the middle of 03, 01, 02, the answer is 03, 02.
    std::vector<std::string> others;
};

TEST(RowStates, OtherMacsAtTheSameAddress) {
    const SharedCase cases[] = {
        {"alone",
         {{"192.168.1.5", "02-00-00-00-00-01"}, {"192.168.1.6", "02-00-00-00-00-02"}},
         0,
         {}},
        {"two gateways",
         {{"192.168.1.5", "02-00-00-00-00-01"}, {"192.168.1.5", "02-00-00-00-00-02"}},
         1,
         {"02-00-00-00-00-01"}},
        // One gateway that answered in both families is not a conflict.
        {"same mac twice",
         {{"192.168.1.5", "02-00-00-00-00-01"}, {"192.168.1.5", "02-00-00-00-00-01"}},
         0,
         {}},
        {"dhcp mark does not count",
         {{"192.168.1.5 (DHCP)", "02-00-00-00-00-01"}, {"192.168.1.5", "02-00-00-00-00-02"}},
         0,
         {"02-00-00-00-00-02"}},
        {"three in table order",
         {{"10.0.0.9", "02-00-00-00-00-03"},
          {"10.0.0.9", "02-00-00-00-00-01"},
          {"10.0.0.9", "02-00-00-00-00-02"}},
         1,
         {"02-00-00-00-00-03", "02-00-00-00-00-02"}},
        {"no address", {{"", "02-00-00-00-00-01"}, {"", "02-00-00-00-00-02"}}, 0, {}},
        {"row out of range", {{"192.168.1.5", "02-00-00-00-00-01"}}, 3, {}},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OtherMacsAtAddress(TableOf(c.rows), c.row), c.others);
    }
}

TEST(RowStates, SharedAddressHintNamesTheAddressAndTheOtherGateways) {
    // The hints are compared as English text, so the language is set before any is built. It is a
    // global setting, hence the switch back to German at the end.
    SetUiLanguage(Language::English);
    const GatewayTable table = TableOf({{"192.168.1.5 (DHCP)", "02-00-00-00-00-01"},
                                        {"192.168.1.5", "02-00-00-00-00-02"},
                                        {"192.168.1.5", "02-00-00-00-00-03"},
                                        {"192.168.1.6", "02-00-00-00-00-04"}});
    // Row 0 carries the DHCP mark, yet the hint names the bare address.
    EXPECT_EQ(SharedAddressHint(table, 0),
              "The address 192.168.1.5 is used more than once: 02-00-00-00-00-02, "
              "02-00-00-00-00-03 answers at it too.");
    EXPECT_EQ(SharedAddressHint(table, 3), "");
    SetUiLanguage(Language::German);
}

// The same MAC from two addresses: a stranger answered with a gateway's MAC.
TEST(RowStates, AMacFromSeveralAddressesIsNamedWithThem) {
    SetUiLanguage(Language::English);
    // Rows 1 and 2 are one gateway at one address, as are rows 3 and 4; only the first MAC is also
    // seen elsewhere.
    const GatewayTable table = TableOf({{"10.66.0.66", "02-4C-00-52-00-10"},
                                        {"192.168.1.20 (DHCP)", "02-4C-00-52-00-10"},
                                        {"192.168.1.20", "024C00520010"},  // both families
                                        {"192.168.1.21", "02-4C-00-52-00-11"},
                                        {"192.168.1.21", "02-4C-00-52-00-11"}});
    const struct {
        int row;
        std::vector<std::string> others;
    } cases[] = {{0, {"192.168.1.20"}}, {1, {"10.66.0.66"}}, {2, {"10.66.0.66"}}, {3, {}}, {9, {}}};
    for (const auto& c : cases) EXPECT_EQ(OtherAddressesOfMac(table, c.row), c.others) << c.row;

    EXPECT_EQ(SharedMacHint(table, 0),
              "The MAC address 02-4C-00-52-00-10 answers from 192.168.1.20 too: one of these "
              "replies is not this gateway's.");
    EXPECT_EQ(SharedMacHint(table, 3), "");
    const std::vector<MacAtAddresses> shared = MacsAtSeveralAddresses(table);
    // The MAC ending in 11 fills two rows but has one address, so it is not listed. The entry must
    // exist before shared[0] is read.
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].mac, "02-4C-00-52-00-10");
    EXPECT_EQ(shared[0].addresses, (std::vector<std::string>{"10.66.0.66", "192.168.1.20"}));
    SetUiLanguage(Language::German);
}

TEST(RowStates, EveryRowImageHasAHint) {
    GatewayTable table;
    // Runs through the image values 0 to 5, cast to RowIcon. A new image needs this bound raised
    // and a hint at the matching id.
    for (int image = 0; image <= 5; ++image) {
        const int row = table.AppendRow("x", static_cast<RowIcon>(image), 1);
        // Without a configuration record the NoPassword row would get the hint for an unread one,
        // 3826, instead of its own.
        table.Update(row, [](Gateway& g) { g.comm = ConfigValues{}; });  // its record was read
        // The hint ids follow the image values, so image 5 gives 3825. Reordering RowIcon without
        // the strings breaks this.
        EXPECT_EQ(RowStateHint(table, row), 3820 + image) << image;
        EXPECT_FALSE(Str(RowStateHint(table, row)).empty()) << image;
    }
    // Identified, but the configuration reply never came.
    const int unread = table.AppendRow("x", RowIcon::NoPassword, 1);
    // Same image and type code as a row above, but no record: that alone moves the hint to 3826,
    // the id after the last image's.
    EXPECT_EQ(RowStateHint(table, unread), 3826);
}

}  // namespace
}  // namespace lanvero
