// The read sequence of one row: identity, network and configuration on one socket,
// each parser sending the next request; the row image for every outcome.
#include <functional>

#include "NetFixture.h"

namespace lanvero::test {
namespace {

using sim::Telegram;

// One gateway setup and the texts its row must show after the read. column1 and column8 are
// compared with the IP and subnet cells, and typeString is the id given to Str() for the type
// cell.
struct ChainCase {
    const char* name;
    sim::GatewaySettings gateway;
    const char* column1;
    const char* column8;
    int typeString;
};

class ReadChain : public NetTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ReadChain, FillsTheRowOnOneSocketAndEndsTheWait200MsAfterCompletion) {
    const ChainCase& c = GetParam();
    const int g = lan.AddGateway(c.gateway, 0);
    const int row = AddRowFor(gw(g));
    // Below any clock reading, so the ASSERT_GT on it further down fails if the read never touches
    // the table.
    int64_t lastChange = -1;
    // Set after the row is added, so only changes made by the read are timed. Each one overwrites
    // the last, leaving the moment of the final change.
    owner.Table().SetListener([&](GatewayTable::Change, int) { lastChange = clock.NowMs(); });

    const int64_t start = clock.NowMs();
    owner.ReadGatewayRow(row);
    const int64_t end = clock.NowMs();

    // The whole list is compared, so a request sent twice, out of order or a stray search fails
    // here too.
    EXPECT_EQ(Received(g),
              (std::vector<Telegram>{Telegram::Identity, Telegram::Network, Telegram::Config}));
    for (const auto& d : lan.GatewayLog()) {
        EXPECT_EQ(d.srcPort, FamilyPort(c.gateway.family));  // one socket on the family's port
        EXPECT_FALSE(d.viaBroadcast);
    }
    const GatewayTable& t = owner.Table();
    EXPECT_EQ(t.Text(row, col::kType), Str(c.typeString));
    EXPECT_EQ(t.ItemData(row), c.gateway.typeCode);
    EXPECT_EQ(t.Image(row), RowIcon::NoPassword);
    EXPECT_EQ(t.Text(row, col::kIp), c.column1);
    EXPECT_EQ(t.Text(row, col::kSubnet), c.column8);
    EXPECT_EQ(t.Text(row, col::kMode), Str(106));
    EXPECT_EQ(t.Text(row, col::kPort), "10001");
    EXPECT_EQ(t.Text(row, col::kRemoteIp), "192.168.1.5");
    EXPECT_EQ(t.Text(row, col::kMask), "255.255.255.0");
    EXPECT_EQ(t.Text(row, col::kBaud), "19200");
    EXPECT_EQ(t.Text(row, col::kDataBits), "7");
    EXPECT_EQ(t.Text(row, col::kStopBits), "2");
    EXPECT_EQ(t.Text(row, col::kParity), "1");
    EXPECT_EQ(t.Text(row, col::kFlow), "1");

    // The configuration reply filled the row last and completed the exchange.
    ASSERT_GT(lastChange, start);
    // Exact because the clock is simulated: a last change at 60 ms must give a return at 260 ms.
    // Had an earlier reply ended the exchange, the difference would not be 200.
    EXPECT_EQ(end - lastChange, 200);
    // The read has to give the port back, or the next socket could not bind it.
    EXPECT_FALSE(lan.IsPortOpen(FamilyPort(c.gateway.family)));
}

// The mask stays as Gateway() set it, the same one that gives 8 host bits in f0_fixed, yet the
// DHCP row expects 0. The zero default gateway drops the "/ GW:" part of the text.
sim::GatewaySettings Dhcp() {
    auto s = Gateway(0, Ip(192, 168, 1, 20), 1);
    s.dhcp = true;
    s.defaultGateway = 0;
    return s;
}
// Host bits are the zero bits at the end of the mask: 0xFFFF0000 gives 16. 0xFF00FF00 has a gap
// between its ones, so no count fits and the cell shows -1.
sim::GatewaySettings Family1(uint32_t mask, uint32_t defaultGateway) {
    auto s = Gateway(1, Ip(192, 168, 1, 21), 2, 0x01100100);
    s.mask = mask;
    s.defaultGateway = defaultGateway;
    return s;
}

// The lambda at the end turns each case's name into part of the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, ReadChain,
    ::testing::Values(ChainCase{"f0_fixed", Gateway(0, Ip(192, 168, 1, 20), 1), "192.168.1.20",
                                "Host-Bits: 8 / GW: 192.168.1.1", 153},
                      // The chained requests still reach the gateway through " (DHCP)" in column 1.
                      ChainCase{"f0_dhcp", Dhcp(), "192.168.1.20 (DHCP)", "Host-Bits: 0", 153},
                      ChainCase{"f1_mask16", Family1(0xFFFF0000u, Ip(192, 168, 1, 1)),
                                "192.168.1.21", "Host-Bits: 16 / GW: 192.168.1.1", 160},
                      ChainCase{"f1_broken_mask", Family1(0xFF00FF00u, 0), "192.168.1.21",
                                "Host-Bits: -1", 160}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row image a refresh can leave, with how far the chain got.
struct IconCase {
    const char* name;
    int family;
    // Runs after the gateway is added and before the refresh; nullptr leaves both sides as they
    // are. It gets the owner as well because some outcomes depend on host settings, not on the
    // gateway.
    std::function<void(sim::SimGateway&, TestOwner&)> setup;
    RowIcon icon;
    // Counts requests that arrived, answered or not: a gateway that mutes its network reply still
    // counts 2.
    int readRequests;  // identity, network, configuration requests the gateway saw
    bool filled;       // configuration columns written, exchange completed
};

class RowImage : public NetTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(RowImage, RefreshLeavesTheImageOfTheOutcome) {
    const IconCase& c = GetParam();
    const int g = lan.AddGateway(
        Gateway(c.family, Ip(192, 168, 1, 20), 1, c.family == 0 ? 0x00000001 : 0x01100100), 0);
    if (c.setup) c.setup(lan.Gateway(g), owner);

    const int64_t elapsed = Elapsed([&] { Refresh(); });

    const GatewayTable& t = owner.Table();
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Image(0), c.icon);
    const std::vector<Telegram> seen = Received(g);
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), Telegram::Search);
    // The search itself is taken off: a full chain is four telegrams, so 3 read requests.
    EXPECT_EQ(static_cast<int>(seen.size()) - 1, c.readRequests);

    // An unknown type keeps the placeholder and a zero code, even where the gateway has a valid
    // code but its identity reply was muted or refused.
    if (c.icon == RowIcon::UnknownType) {
        EXPECT_EQ(t.Text(0, col::kType), "???");
        EXPECT_EQ(t.ItemData(0), 0u);
    } else {
        // Read from the gateway after setup ran, so a case that changes the type code is compared
        // with the changed one.
        EXPECT_EQ(t.ItemData(0), lan.Gateway(g).TypeCode());
        EXPECT_NE(t.Text(0, col::kType), "???");
    }
    // The parser of the network reply fills this cell and sends the third request, so the two go
    // together: fewer than 3 requests means no network reply was taken.
    EXPECT_EQ(t.Text(0, col::kSubnet).empty(), c.readRequests < 3);
    // The cells only the configuration reply fills. They must be all written or all empty, so a
    // refused record leaves no partial row.
    for (int column : {3, 4, 5, 6, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(t.Text(0, column).empty(), !c.filled) << "column " << column;
    }
    // 1000 + 100 ms of search; a row that does not complete costs its full 1000 ms.
    if (c.filled) {
        EXPECT_LT(elapsed, 2100);
    } else {
        EXPECT_EQ(elapsed, 2100);
    }
}

// Has the signature of IconCase::setup, so it serves as a setup by itself and as the first step of
// longer ones.
void Lock(sim::SimGateway& g, TestOwner&) { g.LockWithPassword("secret"); }

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RowImage,
    ::testing::Values(
        IconCase{"plain_f0", 0, nullptr, RowIcon::NoPassword, 3, true},
        IconCase{"plain_f1", 1, nullptr, RowIcon::NoPassword, 3, true},
        IconCase{"digest_protection_off", 0, Lock, RowIcon::Locked, 3, false},
        IconCase{"digest_wrong_password", 1,
                 [](sim::SimGateway& g, TestOwner& o) {
                     Lock(g, o);
                     o.SetPasswordProtection(1);
                     // Differs from the password in Lock(), so protection being on is not enough
                     // to open the record.
                     o.SetConfigPassword("other");
                 },
                 RowIcon::Locked, 3, false},
        IconCase{"digest_right_password", 0,
                 [](sim::SimGateway& g, TestOwner& o) {
                     Lock(g, o);
                     o.SetPasswordProtection(1);
                     o.SetConfigPassword("secret");
                 },
                 RowIcon::Unlocked, 3, true},
        IconCase{"no_digest_protection_on", 1,
                 [](sim::SimGateway&, TestOwner& o) {
                     // Without a digest in the gateway the host's password plays no part: the
                     // image is NoPassword, not Unlocked.
                     o.SetPasswordProtection(1);
                     o.SetConfigPassword("secret");
                 },
                 RowIcon::NoPassword, 3, true},
        IconCase{"bad_marker", 0,
                 [](sim::SimGateway& g, TestOwner&) { g.Faults().badMarker = true; },
                 RowIcon::BadRecord, 3, false},
        IconCase{"wrong_mac", 1, [](sim::SimGateway& g, TestOwner&) { g.Faults().wrongMac = true; },
                 RowIcon::BadRecord, 3, false},
        IconCase{"wrong_type", 0,
                 [](sim::SimGateway& g, TestOwner&) { g.Faults().wrongType = true; },
                 RowIcon::BadRecord, 3, false},
        IconCase{"bad_checksum", 1,
                 [](sim::SimGateway& g, TestOwner&) { g.Faults().badChecksum = true; },
                 RowIcon::BadRecord, 3, false},
        IconCase{"type_not_catalogued", 0,
                 [](sim::SimGateway& g, TestOwner&) { g.SetTypeCode(0x00000002); },
                 RowIcon::UnknownType, 1, false},
        IconCase{"type_filtered_by_edition", 1,
                 [](sim::SimGateway& g, TestOwner& o) {
                     // One below the filter value, so the chain ends after the identity reply. The
                     // next case sets both to the same code and runs through.
                     g.SetTypeCode(0x00030001);
                     o.SetTypeFilter(0x00030002);
                 },
                 RowIcon::UnknownType, 1, false},
        IconCase{"type_equal_to_filter", 1,
                 [](sim::SimGateway& g, TestOwner& o) {
                     g.SetTypeCode(0x00030002);
                     o.SetTypeFilter(0x00030002);
                 },
                 RowIcon::NoPassword, 3, true},
        IconCase{"oem_text_differs", 0,
                 [](sim::SimGateway& g, TestOwner&) { g.SetOemText("Somebody Else"); },
                 RowIcon::UnknownType, 1, false},
        IconCase{"no_identity_reply", 0,
                 [](sim::SimGateway& g, TestOwner&) {
                     // The gateway still receives the request and only its answer is missing,
                     // hence 1 read request.
                     g.Faults().muted = sim::MuteBit(Telegram::Identity);
                 },
                 RowIcon::UnknownType, 1, false},
        IconCase{"no_network_reply", 1,
                 [](sim::SimGateway& g,
                    TestOwner&) { g.Faults().muted = sim::MuteBit(Telegram::Network); },
                 RowIcon::NoPassword, 2, false},
        IconCase{"no_configuration_reply", 0,
                 [](sim::SimGateway& g,
                    TestOwner&) { g.Faults().muted = sim::MuteBit(Telegram::Config); },
                 RowIcon::NoPassword, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply from another host than the addressed gateway never enters a unicast
// exchange; the same bytes from the gateway do (so the sender is what decides).
struct PeerCase {
    const char* name;
    Telegram muted;  // the gateway's own reply that the injected one stands in for
    int delayMs;     // when the stand-in arrives
    std::function<std::vector<uint8_t>(const sim::SimGateway&)> standIn;
    // Looks at a cell of row 0 that only the muted reply would fill.
    std::function<bool(const GatewayTable&)> accepted;
};

class PeerCheck : public NetTest, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(PeerCheck, ReadSequenceTakesRepliesOnlyFromTheAddressedGateway) {
    const PeerCase& c = GetParam();
    const int g = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    lan.Gateway(g).Faults().muted = sim::MuteBit(c.muted);
    const uint32_t stranger = Ip(192, 168, 1, 99);

    for (uint32_t from : {stranger, gw(g).Ip()}) {
        // Without this, cells from the pass before could satisfy accepted(), and the new row would
        // not be row 0.
        owner.Table().DeleteAll();
        const int row = AddRowFor(gw(g));
        // Queued before the read because the read blocks until it ends. Only the sender address
        // differs between the two passes.
        lan.InjectToHost(from, kPortFamily0, kPortFamily0, c.standIn(gw(g)), c.delayMs);
        const int64_t elapsed = Elapsed([&] { owner.ReadGatewayRow(row); });
        if (from == stranger) {
            EXPECT_FALSE(c.accepted(owner.Table())) << "taken from a stranger";
            // The full wait: a refused reply neither completes the exchange nor shortens it.
            EXPECT_EQ(elapsed, 1000);
        } else {
            EXPECT_TRUE(c.accepted(owner.Table())) << "not taken from the gateway";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PeerCheck,
    ::testing::Values(
        PeerCase{"identity", Telegram::Identity, 5,
                 [](const sim::SimGateway& g) { return g.BuildIdentityReply(); },
                 [](const GatewayTable& t) { return t.ItemData(0) != 0; }},
        PeerCase{"network", Telegram::Network, 25,
                 [](const sim::SimGateway& g) { return g.BuildNetworkReply(); },
                 [](const GatewayTable& t) { return !t.Text(0, col::kSubnet).empty(); }},
        PeerCase{"configuration", Telegram::Config, 50,
                 [](const sim::SimGateway& g) { return g.BuildConfigReply(); },
                 [](const GatewayTable& t) { return !t.Text(0, col::kPort).empty(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetTest, SearchTakesRepliesFromAnySender) {
    std::vector<uint8_t> reply = {0x00, 0x01, 0x01, 0xBB, 0x00, 0x0A,
                                  0x0B, 0x0C, 0x0D, 0x0E, 0x02, 0x0A};
    // No gateway is added in this test, so this is the only reply. It is due at 30 ms, inside the
    // 100 ms wait below.
    lan.InjectToHost(Ip(10, 1, 2, 3), kPortFamily1, kPortFamily1, reply, 30);
    CTavrix_NetSocket socket;
    socket.SetOwner(&owner);
    // Has to come before SendSearch, which is handed the list built here.
    owner.BuildAdapterBroadcastList();
    EXPECT_EQ(socket.SendSearch(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 1), 1);
    owner.WaitForReply(100);
    socket.Close();

    const GatewayTable& t = owner.Table();
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(Snapshot(t).front(), "0|0|???|10.1.2.3|00-0A-0B-0C-0D-0E|||||2.A|||||||1");
}

}  // namespace
}  // namespace lanvero::test
