// Naming a gateway instead of selecting a row: MAC spellings, rows by MAC and by
// address, and the read sequence at an address for a gateway the table may lack.
#include "NetFixture.h"
#include "core/GatewayLookup.h"

namespace lanvero::test {
namespace {

// CanonicalMac drops dashes, colons and spaces, upper-cases the digits and accepts the rest only
// when it is exactly twelve hex digits. Anything else gives an empty string, so a caller can test
// for that instead of handling an error.
TEST(CanonicalMac, UsualSpellingsAndWhatIsNoMac) {
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"02-4C-56-00-01-01", "024C56000101"},
        {"02:4c:56:00:01:01", "024C56000101"},
        {"024C56000101", "024C56000101"},
        {" 02 4c 56 00 01 01 ", "024C56000101"},
        {"02-4C-56-00-01", ""},        // five bytes
        {"02-4C-56-00-01-0G", ""},     // not hex
        {"02-4C-56-00-01-01-02", ""},  // seven bytes
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CanonicalMac(c.text), c.canonical) << c.text;
}

// Rows 0 and 2 share an address and rows 1 and 3 share a MAC, so both lookups have to return every
// match in ascending row order.
TEST_F(NetTest, RowsByMacAndByAddressWithDuplicatesAndTheDhcpMark) {
    GatewayTable& t = owner.Table();
    const std::optional<uint32_t> addresses[] = {Ip(192, 168, 1, 20), Ip(192, 168, 1, 21),
                                                 Ip(192, 168, 1, 20), std::nullopt};
    for (int row = 0; row < 4; ++row) {
        lanvero::Gateway g;
        g.address = addresses[row];
        g.dhcpMark = row == 1;
        // Last bytes come out as 0, 1, 2, 1: row 3 repeats row 1's MAC but has no address.
        g.mac = {0x00, 0x11, 0x22, 0x33, 0x44, static_cast<uint8_t>(row == 3 ? 1 : row)};
        t.Append(g);
    }
    EXPECT_EQ(RowsWithAddress(t, Ip(192, 168, 1, 20)), (std::vector<int>{0, 2}));
    EXPECT_EQ(RowsWithAddress(t, Ip(192, 168, 1, 21)), (std::vector<int>{1}));
    // Row 3's missing address must not count as address 0, so this lookup finds nothing.
    EXPECT_EQ(RowsWithAddress(t, 0), (std::vector<int>{}));
    EXPECT_EQ(RowsWithMac(t, "00:11:22:33:44:01"), (std::vector<int>{1, 3}));
    EXPECT_EQ(RowsWithMac(t, "001122334402"), (std::vector<int>{2}));
    EXPECT_EQ(RowsWithMac(t, "no mac"), (std::vector<int>{}));
}

TEST_F(NetTest, ReadGatewayAtAnAddressTheTableDoesNotKnow) {
    auto locked = Gateway(0, Ip(192, 168, 1, 21), 0x21);
    locked.config.digest = 0x5A17C0DEu;
    const int g0 = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 0x20), 0);
    lan.AddGateway(locked, 0);
    const int silent = lan.AddGateway(Gateway(1, Ip(192, 168, 1, 22), 0x22, 0x01100100), 0);
    lan.Gateway(silent).Faults().silent = true;
    // The table is still empty and the gateway now answers at .40, so the read has to go by the
    // address passed in.
    lan.Gateway(g0).SetIp(Ip(192, 168, 1, 40));  // moved since any refresh

    ReadAnswer answer{};
    const int64_t took = Elapsed([&] {
        EXPECT_EQ(ReadGatewayAt(owner, "00:11:22:33:44:20", 0, Ip(192, 168, 1, 40), &answer), 0);
    });
    EXPECT_EQ(answer, ReadAnswer::Complete);
    EXPECT_LE(took, 1000);
    GatewayTable& t = owner.Table();
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Text(0, col::kMac), "00-11-22-33-44-20");
    EXPECT_EQ(t.Text(0, col::kIp), "192.168.1.40");
    EXPECT_EQ(t.Text(0, col::kPort), "10001");
    EXPECT_EQ(t.ItemData(0), 0x00000001u);

    // Read again at the same row: the first row of the MAC is reused.
    EXPECT_EQ(ReadGatewayAt(owner, "001122334420", 0, Ip(192, 168, 1, 40), &answer), 0);
    EXPECT_EQ(t.RowCount(), 1);

    // Another MAC gets a new row, 1, and the row stays even though the read ends as Locked.
    EXPECT_EQ(ReadGatewayAt(owner, "00-11-22-33-44-21", 0, Ip(192, 168, 1, 21), &answer), 1);
    EXPECT_EQ(answer, ReadAnswer::Locked);
    // A silent gateway costs exactly the full wait of 1000, the upper bound of the successful read
    // above. It still gets row 2.
    EXPECT_EQ(Elapsed([&] {
                  EXPECT_EQ(
                      ReadGatewayAt(owner, "00-11-22-33-44-22", 1, Ip(192, 168, 1, 22), &answer),
                      2);
              }),
              1000);
    EXPECT_EQ(answer, ReadAnswer::NoIdentity);
    EXPECT_EQ(t.Image(2), RowIcon::UnknownType);
    // The gateway never answered, so this family can only come from the call's third argument.
    EXPECT_EQ(t.Text(2, col::kFamily), "1");
}

}  // namespace
}  // namespace lanvero::test
