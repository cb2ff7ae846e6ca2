// The reply wait, message 4294 and the list refresh.
#include <algorithm>
#include <memory>

#include "NetFixture.h"

namespace lanvero::test {
namespace {

using sim::Telegram;

TEST_F(NetTest, WaitRunsItsStepsAndShowsThemOnTheProgressBar) {
    const int64_t elapsed = Elapsed([&] { owner.WaitForReply(1000); });
    EXPECT_EQ(elapsed, 1000);
    EXPECT_EQ(owner.wait.begins, 1);
    EXPECT_EQ(owner.wait.ends, 1);
    EXPECT_EQ(owner.wait.restores, 100);
    EXPECT_EQ(owner.wait.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    EXPECT_EQ(owner.wait.shown, (std::vector<bool>{true, false}));
    ASSERT_EQ(owner.wait.positions.size(), 100u);
    EXPECT_EQ(owner.wait.positions.front(), 0);
    EXPECT_EQ(owner.wait.positions.back(), 99);
}

TEST_F(NetTest, WaitBelowOneStepDispatchesNothing) {
    bool ran = false;
    PostToUiThread([&] { ran = true; });
    const int64_t elapsed = Elapsed([&] { owner.WaitForReply(9); });
    EXPECT_EQ(elapsed, 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(owner.wait.ranges, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(owner.wait.shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(owner.wait.ends, 1);
    PumpMessages();
    EXPECT_TRUE(ran);
}

TEST_F(NetTest, CompletionEndsTheWait200MsLaterAndAStaleOneIsCleared) {
    // Posted before the wait, handled in its first step.
    owner.PostNetworkMessage(kNetworkComplete);
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(8000); }), 10 + 200);

    // Arrives between two waits: only sets the flag, which the next wait clears.
    owner.PostNetworkMessage(kNetworkComplete);
    PumpMessages();
    EXPECT_TRUE(owner.CompletionFlag());
    EXPECT_EQ(Elapsed([&] { owner.WaitForReply(500); }), 500);
}

TEST_F(NetTest, Message4294RoutesByWparamAndIsNeverHandledAtOnce) {
    EXPECT_EQ(owner.OnNetworkMessage(7), 0);
    EXPECT_FALSE(owner.CompletionFlag());
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(owner.OnNetworkMessage(kNetworkComplete), 0);
    EXPECT_TRUE(owner.CompletionFlag());

    owner.PostNetworkMessage(kNetworkRefresh);
    EXPECT_TRUE(owner.events.empty());  // posted, not sent
    PumpMessages();
    EXPECT_FALSE(owner.events.empty());
    EXPECT_EQ(owner.events.front(), "busy");
}

TEST_F(NetTest, MessagePostedToAWindowThatIsGoneDoesNothing) {
    auto gone = std::make_unique<TestOwner>();
    gone->PostNetworkMessage(kNetworkRefresh);
    gone->PostNetworkMessage(kNetworkComplete);
    gone.reset();
    PumpMessages();  // must not touch the destroyed window (the sanitizer build checks)
    EXPECT_EQ(lan.HostLog().size(), 0u);
}

TEST_F(NetTest, RefreshSearchesBothFamiliesThroughEveryAdapterAndReadsRowsLastToFirst) {
    lan.AddAdapter(Ip(10, 0, 0, 5), 0xFF000000u, 1);
    const int a = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    const int b = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 21), 2), 0);
    auto far = Gateway(1, Ip(10, 0, 0, 30), 3, 0x01100100);
    far.mask = 0xFF000000u;
    const int c = lan.AddGateway(far, 1);
    lan.Gateway(b).SetLatencyMs(60);  // answers the search after a
    owner.Table().AppendRow("left over", RowIcon::Locked, 5);

    Refresh();

    // The search goes to each adapter's own broadcast, never to 255.255.255.255.
    std::vector<std::pair<std::string, uint16_t>> searches;
    for (const auto& d : lan.HostLog()) {
        if (d.bytes.size() == 4 && (d.bytes[3] == 0xF6 || d.bytes[3] == 0xBB))
            searches.emplace_back(FormatDotted(d.dstAddress), d.dstPort);
    }
    EXPECT_EQ(searches,
              (std::vector<std::pair<std::string, uint16_t>>{{"192.168.1.255", kPortFamily0},
                                                             {"10.255.255.255", kPortFamily0},
                                                             {"192.168.1.255", kPortFamily1},
                                                             {"10.255.255.255", kPortFamily1}}));

    const GatewayTable& t = owner.Table();
    ASSERT_EQ(t.RowCount(), 3);  // in reply order, family 0 first
    EXPECT_EQ(t.Text(0, col::kIp), "192.168.1.20");
    EXPECT_EQ(t.Text(1, col::kIp), "192.168.1.21");
    EXPECT_EQ(t.Text(2, col::kIp), "10.0.0.30");
    EXPECT_EQ(t.Text(2, col::kFamily), "1");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(t.Image(r), RowIcon::NoPassword) << r;

    std::vector<int> identityOrder;
    for (const auto& d : lan.GatewayLog()) {
        if (sim::Classify(d.bytes.data(), d.bytes.size(), gw(d.gateway).Family()) ==
            Telegram::Identity)
            identityOrder.push_back(d.gateway);
    }
    EXPECT_EQ(identityOrder, (std::vector<int>{c, b, a}));

    EXPECT_EQ(owner.events,
              (std::vector<std::string>{"busy", "export hidden", "status 144", "status 148", "idle",
                                        "status 0", "focus table", "export shown"}));
}

TEST_F(NetTest, RefreshWithASpecificBroadcastAddressSendsOnlyThere) {
    lan.AddAdapter(Ip(10, 0, 0, 5), 0xFF000000u, 1);
    lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    auto far = Gateway(0, Ip(10, 0, 0, 30), 2);
    far.mask = 0xFF000000u;  // would answer the adapter's broadcast
    lan.AddGateway(far, 1);
    owner.SetBroadcastSetting("192.168.1.255");

    Refresh();

    std::vector<std::pair<std::string, uint16_t>> searches;
    for (const auto& d : lan.HostLog()) {
        if (d.bytes.size() == 4 && (d.bytes[3] == 0xF6 || d.bytes[3] == 0xBB))
            searches.emplace_back(FormatDotted(d.dstAddress), d.dstPort);
    }
    EXPECT_EQ(searches, (std::vector<std::pair<std::string, uint16_t>>{
                            {"192.168.1.255", kPortFamily0}, {"192.168.1.255", kPortFamily1}}));
    ASSERT_EQ(owner.Table().RowCount(), 1);
    EXPECT_EQ(owner.Table().Text(0, col::kIp), "192.168.1.20");
}

TEST_F(NetTest, GatewayReachedThroughTwoBroadcastsIsListedTwice) {
    lan.AddAdapter(Ip(192, 168, 1, 11), 0xFFFFFF00u,
                   0);  // same subnet: the list holds its broadcast twice
    lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);

    Refresh();

    EXPECT_EQ(owner.AdapterBroadcasts(),
              (std::vector<std::string>{"192.168.1.255", "192.168.1.255"}));
    const auto rows = Snapshot(owner.Table());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(owner.Table().Image(0), RowIcon::NoPassword);
}

TEST_F(NetTest, RefreshThatFindsNothingLeavesTheExportButtonHidden) {
    const int64_t elapsed = Elapsed([&] { Refresh(); });
    EXPECT_EQ(elapsed, 1100);
    EXPECT_EQ(owner.Table().RowCount(), 0);
    EXPECT_EQ(owner.events, (std::vector<std::string>{"busy", "export hidden", "status 144", "idle",
                                                      "status 0", "focus table"}));
}

TEST_F(NetTest, TakenLocalPortLosesOnlyThatFamily) {
    lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    const int f1 = lan.AddGateway(Gateway(1, Ip(192, 168, 1, 21), 2, 0x01100100), 0);
    lan.TakePort(kPortFamily0);

    Refresh();

    const GatewayTable& t = owner.Table();
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Text(0, col::kMac), gw(f1).MacText());
    EXPECT_EQ(t.Image(0), RowIcon::NoPassword);
    EXPECT_EQ(owner.events.back(), "export shown");
}

// Every send operation reports 0 when the network does not take its telegram, and
// the caller's wait and close still run.
struct FailureCase {
    const char* name;
    std::function<void(sim::SimulatedLan&)> fault;
    bool broadcastsOnly;  // the fault hits only the search and the IP-SETUP telegram
};

class SendFailure : public NetTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SendFailure, EverySendReturnsZero) {
    const int g = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    owner.texts[ctl::kOemType] = "00 00 00 01 (Arvel Gateway)";
    owner.BuildAdapterBroadcastList();
    GetParam().fault(lan);

    using Op = std::function<int(CTavrix_NetSocket&)>;
    const std::vector<std::pair<const char*, Op>> ops = {
        {"search",
         [&](CTavrix_NetSocket& s) {
             return s.SendSearch(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 0);
         }},
        {"ip-setup",
         [&](CTavrix_NetSocket& s) {
             return s.SendIpSetup(owner.BroadcastSetting(), owner.AdapterBroadcasts(), 0);
         }},
        {"identity", [&](CTavrix_NetSocket& s) { return s.SendIdentityRequest(); }},
        {"config-write",
         [&](CTavrix_NetSocket& s) {
             return s.SendConfigWrite("192.168.1.20", "001122334401", 1, 0);
         }},
        {"network-update",
         [&](CTavrix_NetSocket& s) { return s.SendNetworkUpdateRequest("192.168.1.20", 0); }},
        {"oem-write", [&](CTavrix_NetSocket& s) { return s.SendOemWrite("192.168.1.20", 0); }},
    };
    for (const auto& [name, op] : ops) {
        const bool broadcast = std::string(name) == "search" || std::string(name) == "ip-setup";
        if (GetParam().broadcastsOnly && !broadcast) continue;
        owner.Table().DeleteAll();
        AddRowFor(gw(g));
        auto socket = std::make_unique<CTavrix_NetSocket>();
        socket->SetOwner(&owner);
        socket->SetRowIndex(0);
        EXPECT_EQ(op(*socket), 0) << name;
        EXPECT_EQ(Elapsed([&] { owner.WaitForReply(100); }), 100) << name;
        socket->Close();
        socket.reset();
    }
    EXPECT_TRUE(lan.GatewayLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SendFailure,
    ::testing::Values(
        FailureCase{"port_taken", [](sim::SimulatedLan& l) { l.TakePort(kPortFamily0); }, false},
        FailureCase{"sends_fail", [](sim::SimulatedLan& l) { l.FailSends(true); }, false},
        FailureCase{"broadcast_refused", [](sim::SimulatedLan& l) { l.RefuseBroadcast(true); },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A family-0 search reply as a gateway with this MAC sends it.
std::vector<uint8_t> SearchReply(uint32_t n) {
    std::vector<uint8_t> d(30, 0);
    d[3] = 0xF7;
    d[6] = 0x0A;
    d[7] = 1;
    const uint8_t mac[6] = {0x02,
                            0xEE,
                            static_cast<uint8_t>(n >> 24),
                            static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n)};
    std::copy(mac, mac + 6, d.begin() + 24);
    return d;
}

// A host that floods the search with replies (one per datagram, as a gateway's):
// rows beyond the limit are not added, the status line says so at the end, and
// only the rows kept are read.
TEST_F(NetTest, FloodOfSearchRepliesIsCutAtTheRowLimit) {
    const int real = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 1), 0);
    constexpr int kFlood = 15000;
    for (int i = 0; i < kFlood; ++i) {
        // Spread over the family-0 search's wait, from hosts all over the subnet.
        lan.InjectToHost(Ip(192, 168, 1, 100 + i % 100), kPortFamily0, kPortFamily0,
                         SearchReply(static_cast<uint32_t>(i)), 30 + i % 900);
    }
    Refresh();

    const GatewayTable& t = owner.Table();
    ASSERT_EQ(t.RowCount(), GatewayReader::kMaxListRows);
    EXPECT_EQ(t.Text(0, col::kIp), "192.168.1.20");  // answered first
    EXPECT_EQ(t.Image(0), RowIcon::NoPassword);
    for (int r = 1; r < t.RowCount(); ++r) ASSERT_EQ(t.Image(r), RowIcon::UnknownType) << r;
    std::size_t identityRequests = 0;
    for (const auto& d : lan.HostLog()) identityRequests += d.bytes == Hex("00 00 00 E5");
    EXPECT_EQ(identityRequests, static_cast<std::size_t>(GatewayReader::kMaxListRows));
    EXPECT_EQ(Received(real).size(), 4u);  // search, identity, network, configuration
    EXPECT_EQ(owner.events,
              (std::vector<std::string>{"busy", "export hidden", "status 144", "status 148", "idle",
                                        "status 3621", "focus table", "export shown"}));

    // The next refresh with an ordinary LAN clears the note.
    owner.events.clear();
    Refresh();
    EXPECT_EQ(owner.Table().RowCount(), 1);
    EXPECT_EQ(owner.events.at(5), "status 0");

    // The fast read as the window's refresh keeps to the same limit.
    for (int i = 0; i < kFlood; ++i) {
        lan.InjectToHost(Ip(192, 168, 1, 100 + i % 100), kPortFamily0, kPortFamily0,
                         SearchReply(static_cast<uint32_t>(i)), 30 + i % 900);
    }
    owner.events.clear();
    owner.SetFastRefreshDefault(true);
    Refresh();
    EXPECT_EQ(owner.Table().RowCount(), GatewayReader::kMaxListRows);
    EXPECT_NE(std::find(owner.events.begin(), owner.events.end(), "status 3621"),
              owner.events.end());
}

// The window asks the core to stop, as Escape does, during the read of one row.
class StoppingOwner : public TestOwner {
public:
    int stopInWait = -1;  // counted from 0: the searches are waits 0 and 1
    void SetProgressRange(int lower, int upper) override {
        TestOwner::SetProgressRange(lower, upper);
        if (++waits_ - 1 == stopInWait) CancelRefresh();
    }

private:
    int waits_ = 0;
};

// Escape during the reads: the read under way stops at once, the reads that
// remain are not started; rows keep what they have, unread ones get UnknownType.
TEST_F(NetTest, StopDuringTheReadsLeavesTheRowsThatRemainUnread) {
    StoppingOwner stopping;
    stopping.stopInWait = 3;  // the second row read, from the last row
    for (uint8_t i = 0; i < 4; ++i) lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20 + i), i), 0);
    stopping.BuildAdapterBroadcastList();
    const int64_t elapsed = Elapsed([&] { stopping.ListRefresh(); });

    const GatewayTable& t = stopping.Table();
    ASSERT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Image(3), RowIcon::NoPassword);  // read before the stop
    EXPECT_NE(t.Text(3, col::kMode), "");
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t.Image(r), RowIcon::UnknownType) << r;
        EXPECT_EQ(t.Text(r, col::kType), "???") << r;
    }
    std::size_t identityRequests = 0;
    for (const auto& d : lan.HostLog()) identityRequests += d.bytes == Hex("00 00 00 E5");
    EXPECT_EQ(identityRequests, 2u);  // the row read in full, and the one stopped
    // The stopped read ends within a step of the wait, not after its 1000 ms.
    EXPECT_LT(elapsed, 1100 + 1000 + 100);
    EXPECT_EQ(stopping.events,
              (std::vector<std::string>{"busy", "export hidden", "status 144", "status 148", "idle",
                                        "status 0", "focus table", "export shown"}));

    // The stop belongs to that refresh: the next one reads every row.
    stopping.stopInWait = -1;
    stopping.ListRefresh();
    for (int r = 0; r < 4; ++r) EXPECT_EQ(stopping.Table().Image(r), RowIcon::NoPassword) << r;
}

}  // namespace
}  // namespace lanvero::test
