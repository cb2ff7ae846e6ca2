// The fast read against the exact refresh: the same table and, per gateway, the same
// read telegrams; replies that are not a row's own change nothing; datagram loss
// costs no gateway.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "NetFixture.h"
#include "core/FastRead.h"
#include "core/SearchAdmission.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

using sim::Telegram;

// A LAN, its virtual clock and a widgetless owner, in use while this lives.
class Plant {
public:
    explicit Plant(const sim::LanDescription& description)
        : lan(clock, PostToUiThread, description) {
        UseClock(&clock);
        UseNetwork(&lan);
        owner.BuildAdapterBroadcastList();
    }
    ~Plant() {
        PumpMessages();
        UseNetwork(nullptr);
        UseClock(nullptr);
    }
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    FastReadResult ReadFast(const FastReadTiming& timing = {}) {
        FastRead read(owner, timing);
        read.SetProgress([this](int done, int found) { progress.emplace_back(done, found); });
        return read.Run(owner.BroadcastSetting(), owner.AdapterBroadcasts());
    }

    // Per gateway, the read requests it received in order, searches left out and a
    // request repeated at once (a retry) counted once.
    std::map<int, std::vector<Telegram>> ReadTelegrams() const {
        std::map<int, std::vector<Telegram>> out;
        for (const auto& d : lan.GatewayLog()) {
            const int family = const_cast<sim::SimulatedLan&>(lan).Gateway(d.gateway).Family();
            const Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), family);
            if (t == Telegram::Search) continue;
            auto& seen = out[d.gateway];
            if (seen.empty() || seen.back() != t) seen.push_back(t);
        }
        return out;
    }

    VirtualClock clock;
    sim::SimulatedLan lan;
    TestOwner owner;
    std::vector<std::pair<int, int>> progress;
};

// Every gateway's datagrams came from its family's port: one socket per family.
void ExpectFamilyPorts(const sim::SimulatedLan& lan) {
    for (const auto& d : lan.GatewayLog()) EXPECT_EQ(d.srcPort, d.dstPort);
}

struct PlantCase {
    const char* name;
    std::function<void(sim::LanDescription&)> lan;
    std::function<void(TestOwner&)> owner;
    bool slow = false;  // a gateway answers after more than a retry's time
};

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }

class SameTable : public ::testing::TestWithParam<PlantCase> {};

TEST_P(SameTable, AsTheExactRefreshWithTheSameTelegramsPerGateway) {
    const PlantCase& c = GetParam();
    sim::LanDescription description = sim::DemoLan();
    if (c.lan) c.lan(description);
    std::vector<std::string> exact;
    std::map<int, std::vector<Telegram>> exactTelegrams;
    {
        Plant plant(description);
        if (c.owner) c.owner(plant.owner);
        plant.owner.ListRefresh();
        exact = Snapshot(plant.owner.Table());
        exactTelegrams = plant.ReadTelegrams();
    }
    Plant plant(description);
    if (c.owner) c.owner(plant.owner);
    const int64_t start = plant.clock.NowMs();
    const FastReadResult result = plant.ReadFast();
    const int64_t elapsed = plant.clock.NowMs() - start;

    EXPECT_EQ(Snapshot(plant.owner.Table()), exact);
    EXPECT_EQ(plant.ReadTelegrams(), exactTelegrams);
    ExpectFamilyPorts(plant.lan);
    EXPECT_EQ(result.found, static_cast<int>(exact.size()));
    // The search's own time, with the reads inside it.
    EXPECT_GE(elapsed, 1100);
    if (!c.slow) {
        EXPECT_LE(elapsed, 1110);
        EXPECT_EQ(result.retries, 0);
    }
    ASSERT_FALSE(plant.progress.empty());
    EXPECT_EQ(plant.progress.back(), std::make_pair(result.found, result.found));
    EXPECT_FALSE(plant.lan.IsPortOpen(kPortFamily0));
    EXPECT_FALSE(plant.lan.IsPortOpen(kPortFamily1));
}

void Protect(TestOwner& o, const char* password) {
    o.SetPasswordProtection(1);
    o.SetConfigPassword(password);
}

INSTANTIATE_TEST_SUITE_P(
    DemoLan, SameTable,
    ::testing::Values(
        // Every row state: NoPassword, Locked, BadRecord, UnknownType, DHCP.
        PlantCase{"protection_off", nullptr, nullptr},
        PlantCase{"demo_password", nullptr, [](TestOwner& o) { Protect(o, sim::kDemoPassword); }},
        PlantCase{"wrong_password", nullptr, [](TestOwner& o) { Protect(o, "nope"); }},
        PlantCase{"edition_type_filter", nullptr,
                  [](TestOwner& o) { o.SetTypeFilter(0x00030002); }},
        PlantCase{"one_broadcast_address", nullptr,
                  [](TestOwner& o) { o.SetBroadcastSetting("192.168.10.255"); }},
        PlantCase{"family0_port_taken",
                  [](sim::LanDescription& d) { d.takenPorts = {kPortFamily0}; }, nullptr},
        PlantCase{"family1_port_taken",
                  [](sim::LanDescription& d) { d.takenPorts = {kPortFamily1}; }, nullptr},
        // Reads that stop part-way: each costs the exact refresh its full second, and the
        // fast read its retries.
        PlantCase{"muted_replies",
                  [](sim::LanDescription& d) {
                      d.gateways[0].gateway.faults.muted = sim::MuteBit(Telegram::Identity);
                      d.gateways[1].gateway.faults.muted = sim::MuteBit(Telegram::Network);
                      d.gateways[5].gateway.faults.muted = sim::MuteBit(Telegram::Config);
                      d.gateways[6].gateway.faults.silent = true;
                  },
                  nullptr, true},
        // Slower than a retry: the gateway hears each request more than once.
        PlantCase{"slow_gateways",
                  [](sim::LanDescription& d) {
                      d.gateways[2].gateway.latencyMs = 300;
                      d.gateways[4].gateway.latencyMs = 150;
                  },
                  nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two gateways of a family, latency 40 ms: the search reply comes at 40, the identity
// reply at 80, the network reply at 120 and the configuration reply at 160 ms.
sim::LanDescription TwoGateways() {
    sim::LanDescription d;
    d.adapters.push_back({Ip(192, 168, 1, 10), 0xFFFFFF00u, 0});
    for (int family : {0, 1}) {
        sim::GatewayDescription g;
        g.gateway =
            Gateway(family, Ip(192, 168, 1, static_cast<uint32_t>(20 + family)),
                    static_cast<uint8_t>(1 + family), family == 0 ? 0x00000001 : 0x01100100);
        g.gateway.latencyMs = 40;
        d.gateways.push_back(g);
    }
    return d;
}

// Replies with other contents than the gateway's own: another type, DHCP, another port.
sim::SimGateway Impostor(const sim::GatewaySettings& real) {
    sim::GatewaySettings s = real;
    s.typeCode = real.family == 0 ? 0x00020001 : 0x01100200;
    s.dhcp = true;
    s.defaultGateway = 0;
    s.config.port = 999;
    s.config.mode = 0;
    return sim::SimGateway(s);
}

struct Hostile {
    const char* name;
    // (delay ms, sender offset from the gateway's address, reply builder) per gateway
    struct Datagram {
        int atMs;
        uint32_t senderOffset;
        std::vector<uint8_t> (*build)(const sim::SimGateway&);
    };
    std::vector<Datagram> datagrams;
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

std::vector<uint8_t> SearchOf(const sim::SimGateway& g) { return g.BuildSearchReply(); }
std::vector<uint8_t> IdentityOf(const sim::SimGateway& g) { return g.BuildIdentityReply(); }
std::vector<uint8_t> NetworkOf(const sim::SimGateway& g) { return g.BuildNetworkReply(); }
std::vector<uint8_t> ConfigOf(const sim::SimGateway& g) { return g.BuildConfigReply(); }

// The two gateways read on a LAN where nothing else happens.
struct CleanRead {
    std::vector<std::string> table;
    std::map<int, std::vector<Telegram>> telegrams;
};
CleanRead ReadTwoGateways() {
    Plant plant(TwoGateways());
    plant.ReadFast();
    return {Snapshot(plant.owner.Table()), plant.ReadTelegrams()};
}

class HostileReply : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileReply, ChangesNothing) {
    const CleanRead clean = ReadTwoGateways();
    ASSERT_EQ(clean.table.size(), 2u);

    const sim::LanDescription description = TwoGateways();
    Plant plant(description);
    for (const auto& g : description.gateways) {
        const sim::SimGateway other = Impostor(g.gateway);
        const uint16_t port = FamilyPort(g.gateway.family);
        for (const auto& d : GetParam().datagrams) {
            plant.lan.InjectToHost(g.gateway.ip + d.senderOffset, port, port, d.build(other),
                                   d.atMs);
        }
    }
    plant.ReadFast();

    EXPECT_EQ(Snapshot(plant.owner.Table()), clean.table);
    EXPECT_EQ(plant.ReadTelegrams(), clean.telegrams);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostileReply,
    ::testing::Values(
        // Every reply the row waits for, each from a host next to the gateway.
        Hostile{"other_sender",
                {{60, 200, IdentityOf}, {100, 200, NetworkOf}, {140, 200, ConfigOf}}},
        // From the gateway's address, but not the reply its row waits for.
        Hostile{"wrong_kind_waiting_for_identity", {{60, 0, NetworkOf}, {61, 0, ConfigOf}}},
        Hostile{"wrong_kind_waiting_for_network", {{100, 0, IdentityOf}, {101, 0, ConfigOf}}},
        Hostile{"wrong_kind_waiting_for_config", {{140, 0, IdentityOf}, {141, 0, NetworkOf}}},
        // Before the row exists, and for rows that are complete.
        Hostile{"before_the_search_reply",
                {{5, 0, IdentityOf}, {6, 0, NetworkOf}, {7, 0, ConfigOf}}},
        Hostile{
            "row_complete",
            {{300, 0, IdentityOf}, {301, 0, NetworkOf}, {302, 0, ConfigOf}, {900, 0, ConfigOf}}},
        // The gateway's own search reply again, while the search still listens.
        Hostile{"search_reply_of_a_listed_gateway", {{60, 0, SearchOf}, {500, 0, SearchOf}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A stranger that answers the search with a listed gateway's MAC before the gateway
// does gets a row of its own at its address; the gateway's row is read as on a clean LAN.
TEST(FastReadRows, AStrangersReplyWithAGatewaysMacCannotTakeItsRow) {
    const CleanRead clean = ReadTwoGateways();
    ASSERT_EQ(clean.table.size(), 2u);
    const sim::LanDescription description = TwoGateways();
    const sim::GatewaySettings& real = description.gateways[0].gateway;
    const uint32_t stranger = Ip(192, 168, 1, 66);
    Plant plant(description);
    // The real reply comes at 40 ms; the stranger's at 5 ms, and again later.
    for (int atMs : {5, 300}) {
        plant.lan.InjectToHost(stranger, kPortFamily0, kPortFamily0,
                               Impostor(real).BuildSearchReply(), atMs);
    }
    const FastReadResult r = plant.ReadFast();

    const GatewayTable& table = plant.owner.Table();
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(r.found, 3);
    EXPECT_EQ(table.Text(0, col::kIp), FormatDotted(stranger));
    EXPECT_EQ(table.Text(0, col::kMac), table.Text(1, col::kMac));
    EXPECT_EQ(table.Image(0), RowIcon::UnknownType);
    const std::vector<std::string> rows = Snapshot(table);
    EXPECT_EQ((std::vector<std::string>{rows[1], rows[2]}), clean.table);
    EXPECT_EQ(plant.ReadTelegrams(), clean.telegrams);
}

// Answers that stop: MACs without a gateway behind them at one address. The first row
// there costs its budget, the others a short one each, and the whole read ends at its
// deadline with the real gateways read and the rest counted as unread.
TEST(FastReadRows, RowsAtAnAddressThatNeverAnswersEndAtTheDeadline) {
    struct Case {
        int fakes;
        int64_t elapsedMs;  // from the start of the read
        int unread;
    };
    FastReadTiming timing;
    // More rows than one sender makes by default, so that the deadline is reached.
    timing.rowsPerSender = 64;
    const int afterFirst = timing.rowBudgetMs;
    const Case cases[] = {
        {1, timing.searchWindowMs, 0},  // within the search window
        {4, 5 + afterFirst + 3 * timing.silentAddressBudgetMs, 0},
        // 1 + 24 rows would take 1 + 24 * 0.25 s; the deadline ends it at 6.1 s, with
        // 1 + 20 rows read.
        {25, timing.searchWindowMs + timing.deadlineAfterSearchMs, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fakes);
        Plant plant(TwoGateways());
        sim::GatewaySettings fake;
        fake.mac = {0x02, 0xEE, 0, 0, 0, 0};
        for (int i = 0; i < c.fakes; ++i) {
            fake.mac[5] = static_cast<uint8_t>(i);
            plant.lan.InjectToHost(Ip(192, 168, 1, 99), kPortFamily0, kPortFamily0,
                                   sim::SimGateway(fake).BuildSearchReply(), 5);
        }
        const int64_t start = plant.clock.NowMs();
        const FastReadResult r = plant.ReadFast(timing);
        EXPECT_NEAR(static_cast<double>(plant.clock.NowMs() - start),
                    static_cast<double>(c.elapsedMs), 2.0);
        EXPECT_EQ(r.found, 2 + c.fakes);
        EXPECT_EQ(r.complete, 2);
        EXPECT_EQ(r.unread, c.unread);
        // The rows the deadline left unread, and only those, are marked so.
        ASSERT_EQ(r.notRead.size(), static_cast<std::size_t>(r.found));
        EXPECT_EQ(std::count(r.notRead.begin(), r.notRead.end(), true), c.unread);
        const GatewayTable& table = plant.owner.Table();
        for (int row = 0; row < table.RowCount(); ++row) {
            if (r.notRead[static_cast<std::size_t>(row)]) {
                EXPECT_EQ(table.Text(row, col::kIp), "192.168.1.99") << row;
            }
        }
    }
}

// A flood of search replies with ever new MACs from one address, for ten seconds:
// the address makes its share of rows and no more, so the window's fast refresh reads
// the real gateways and ends before the read's deadline, and the status line names
// the address once.
TEST(FastRefresh, AFloodFromOneAddressIsHeldToItsShareWithTheGatewaysRead) {
    SetUiLanguage(Language::English);
    Plant plant(TwoGateways());
    constexpr int kEveryMs = 2;
    constexpr int kForMs = 10000;
    sim::GatewaySettings fake;
    fake.mac = {0x02, 0xEE, 0, 0, 0, 0};
    for (int i = 0; i < kForMs / kEveryMs; ++i) {
        fake.mac[4] = static_cast<uint8_t>(i >> 8);
        fake.mac[5] = static_cast<uint8_t>(i);
        plant.lan.InjectToHost(Ip(192, 168, 1, 99), kPortFamily0, kPortFamily0,
                               sim::SimGateway(fake).BuildSearchReply(), i * kEveryMs);
    }
    const int64_t start = plant.clock.NowMs();
    plant.owner.FastRefresh();
    const FastReadTiming timing;
    EXPECT_LT(plant.clock.NowMs() - start, timing.searchWindowMs + timing.deadlineAfterSearchMs);
    const GatewayTable& table = plant.owner.Table();
    ASSERT_EQ(table.RowCount(), 2 + SearchAdmission::kRowsPerSender);
    int read = 0;
    for (int row = 0; row < table.RowCount(); ++row) {
        if (table.Image(row) == RowIcon::NoPassword && !table.Text(row, col::kPort).empty()) ++read;
    }
    EXPECT_EQ(read, 2);
    EXPECT_EQ(plant.owner.UnreadRows(), 0);
    EXPECT_EQ(plant.owner.HeldBackSenders(), std::vector<uint32_t>{Ip(192, 168, 1, 99)});
    ASSERT_FALSE(plant.owner.statusTexts.empty());
    EXPECT_EQ(plant.owner.statusTexts.back(),
              "Search replies from 192.168.1.99 for more than 16 gateways were not listed.");
}

TEST(FastReadRows, DuplicateRepliesChangeNothing) {
    const CleanRead clean = ReadTwoGateways();
    sim::LanDescription d = TwoGateways();
    for (auto& g : d.gateways) g.gateway.faults.duplicateReplies = true;
    Plant plant(d);
    const FastReadResult r = plant.ReadFast();
    EXPECT_EQ(Snapshot(plant.owner.Table()), clean.table);
    EXPECT_EQ(plant.ReadTelegrams(), clean.telegrams);
    EXPECT_EQ(r.retries, 0);
}

// A lost request or reply is sent again; with 5% of the datagrams lost both ways every
// gateway of a large plant is still found and read completely.
sim::LanDescription LargePlant(int gateways) {
    sim::LanDescription d;
    d.adapters.push_back({Ip(10, 20, 0, 1), 0xFFFF0000u, 0});
    for (int i = 0; i < gateways; ++i) {
        sim::GatewayDescription g;
        const int family = i % 2;
        g.gateway = Gateway(
            family,
            Ip(10, 20, static_cast<uint32_t>(1 + i / 200), static_cast<uint32_t>(10 + i % 200)),
            static_cast<uint8_t>(i), family == 0 ? 0x00000001 : 0x01100100);
        g.gateway.mac[4] = static_cast<uint8_t>(i >> 8);
        g.gateway.mask = 0xFFFF0000u;
        g.gateway.latencyMs = 1 + i % 5;
        d.gateways.push_back(g);
    }
    return d;
}

std::vector<std::string> Sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(FastReadLoss, FivePercentBothWaysStillReadsEveryGateway) {
    constexpr int kGateways = 250;
    std::vector<std::string> clean;
    {
        Plant plant(LargePlant(kGateways));
        const FastReadResult r = plant.ReadFast();
        EXPECT_EQ(r.complete, kGateways);
        EXPECT_EQ(r.retries, 0);
        clean = Snapshot(plant.owner.Table());
    }
    ASSERT_EQ(clean.size(), static_cast<std::size_t>(kGateways));

    for (uint32_t seed : {1u, 2u, 3u}) {
        Plant plant(LargePlant(kGateways));
        plant.lan.SetLoss(0.05, seed);
        const FastReadResult r = plant.ReadFast();
        EXPECT_GT(plant.lan.LostCount(), 0u);
        EXPECT_GT(r.retries, 0);
        EXPECT_EQ(r.complete, kGateways) << "seed " << seed;
        // A gateway whose first search reply was lost is listed later: same rows, other order.
        EXPECT_EQ(Sorted(Snapshot(plant.owner.Table())), Sorted(clean)) << "seed " << seed;
        const auto telegrams = plant.ReadTelegrams();
        for (int g = 0; g < kGateways; ++g) {
            auto it = telegrams.find(g);
            ASSERT_NE(it, telegrams.end()) << "gateway " << g;
            EXPECT_EQ(it->second, (std::vector<Telegram>{Telegram::Identity, Telegram::Network,
                                                         Telegram::Config}))
                << "gateway " << g << " seed " << seed;
        }
    }
}

// The exact refresh on the same lossy LAN leaves rows unread or misses them.
TEST(FastReadLoss, TheExactRefreshLosesRowsWhereTheFastReadDoesNot) {
    constexpr int kGateways = 60;
    int exactComplete = 0;
    {
        Plant plant(LargePlant(kGateways));
        plant.lan.SetLoss(0.05, 11);
        plant.owner.ListRefresh();
        const GatewayTable& t = plant.owner.Table();
        for (int r = 0; r < t.RowCount(); ++r)
            exactComplete += t.Text(r, col::kPort).empty() ? 0 : 1;
    }
    Plant plant(LargePlant(kGateways));
    plant.lan.SetLoss(0.05, 11);
    EXPECT_EQ(plant.ReadFast().complete, kGateways);
    EXPECT_LT(exactComplete, kGateways);
}

TEST(FastReadRows, RowsAtOneAddressAreReadOneAfterTheOther) {
    sim::LanDescription d = TwoGateways();
    d.gateways[1].gateway = d.gateways[0].gateway;  // same family and address, another MAC
    d.gateways[1].gateway.mac[5] = 0x77;
    d.gateways[1].gateway.latencyMs = 50;
    Plant plant(d);
    plant.ReadFast();

    ASSERT_EQ(plant.owner.Table().RowCount(), 2);
    // Both gateways hear every request to the address; the second row's requests start
    // only once the first row has finished.
    std::vector<uint8_t> commands;
    for (const auto& h : plant.lan.HostLog()) {
        if (h.dstAddress == d.gateways[0].gateway.ip) commands.push_back(h.bytes[3]);
    }
    EXPECT_EQ(commands, (std::vector<uint8_t>{0xE5, 0xF8, 0xE6, 0xE5, 0xF8, 0xE6}));
}

// Row requests (the search left out) the host sent, by virtual millisecond.
std::map<int64_t, int> RowRequestsByMs(const sim::SimulatedLan& lan) {
    std::map<int64_t, int> sent;
    for (const auto& h : lan.HostLog()) {
        const bool search = h.bytes.size() == 4 && (h.bytes[3] == 0xF6 || h.bytes[3] == 0xBB);
        if (!search) ++sent[h.atMs];
    }
    return sent;
}

// A hundred gateways answer the search in the same millisecond: their requests leave
// in the burst, then at the paced rate, never all at once.
TEST(FastReadPacing, RequestsLeaveInTheBurstThenAtThePacedRate) {
    sim::LanDescription d = LargePlant(100);
    for (auto& g : d.gateways) g.gateway.latencyMs = 40;
    Plant plant(d);
    const FastReadTiming timing;
    const FastReadResult r = plant.ReadFast(timing);
    EXPECT_EQ(r.complete, 100);
    const std::map<int64_t, int> sent = RowRequestsByMs(plant.lan);
    ASSERT_FALSE(sent.empty());
    // The rows came 40 ms after the first search: the tokens saved meanwhile are no
    // more than one burst.
    EXPECT_EQ(sent.begin()->second, timing.burst);
    for (const auto& [ms, count] : sent) EXPECT_LE(count, timing.burst) << "at " << ms;
    // Over any 20 ms no more than the burst and the rate allow.
    for (auto from = sent.begin(); from != sent.end(); ++from) {
        int total = 0;
        for (auto it = from; it != sent.end() && it->first < from->first + 20; ++it)
            total += it->second;
        EXPECT_LE(total, timing.burst + 20 * timing.sendsPerMs) << "from " << from->first;
    }
}

// A gateway that answers the search and nothing else is asked its identity as often
// as the timing allows, and no more, within its row's budget.
TEST(FastReadPacing, AnUnansweredRequestGoesAtMostMaxSendsTimes) {
    for (int maxSends : {1, 3, 6}) {
        SCOPED_TRACE(maxSends);
        sim::LanDescription d = TwoGateways();
        d.gateways[0].gateway.faults.muted = sim::MuteBit(Telegram::Identity);
        Plant plant(d);
        FastReadTiming timing;
        timing.maxSends = maxSends;
        const FastReadResult r = plant.ReadFast(timing);
        EXPECT_EQ(r.complete, 1);
        int identities = 0;
        for (const auto& g : plant.lan.GatewayLog()) {
            if (g.gateway == 0 &&
                sim::Classify(g.bytes.data(), g.bytes.size(), 0) == Telegram::Identity)
                ++identities;
        }
        EXPECT_EQ(identities, maxSends);
        EXPECT_EQ(r.retries, maxSends - 1);
    }
}

// One device that answers both families with one MAC from one address is two
// gateways: one row per family, each read in its own family.
TEST(FastReadRows, TheSameMacAndAddressInBothFamiliesAreTwoRows) {
    sim::LanDescription d = TwoGateways();
    d.gateways[1].gateway.ip = d.gateways[0].gateway.ip;
    d.gateways[1].gateway.mac = d.gateways[0].gateway.mac;
    Plant plant(d);
    const FastReadResult r = plant.ReadFast();
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(r.complete, 2);
    const GatewayTable& table = plant.owner.Table();
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Text(0, col::kFamily), "0");
    EXPECT_EQ(table.Text(1, col::kFamily), "1");
    EXPECT_EQ(table.Text(0, col::kMac), table.Text(1, col::kMac));
}

// A reply that comes after its row's budget has run out counts for nothing, even
// when the read looks at it before it has finished the row: with 10 ms steps and a
// budget that ends between two of them, the configuration reply (120 ms after the
// identity request) completes the row only within the budget.
TEST(FastReadRows, AReplyAfterTheRowsDeadlineCountsForNothing) {
    struct Case {
        int budgetMs;
        int complete;
    };
    for (const Case c : {Case{115, 0}, Case{119, 0}, Case{120, 2}, Case{125, 2}}) {
        SCOPED_TRACE(c.budgetMs);
        Plant plant(TwoGateways());
        FastReadTiming timing;
        timing.stepMs = 10;
        timing.rowBudgetMs = c.budgetMs;
        const FastReadResult r = plant.ReadFast(timing);
        EXPECT_EQ(r.found, 2);
        EXPECT_EQ(r.complete, c.complete);
        for (int row = 0; row < plant.owner.Table().RowCount(); ++row)
            EXPECT_EQ(plant.owner.Table().At(row).comm.has_value(), c.complete > 0) << row;
    }
}

// The window's refresh by the fast read: the list refresh's hooks in their order,
// and rows read of rows found in the status line and on the progress bar.
TEST(FastRefresh, RunsTheListRefreshHooksAndShowsRowsReadOfRowsFound) {
    SetUiLanguage(Language::German);
    for (bool asDefault : {false, true}) {
        Plant plant(TwoGateways());
        plant.owner.Table().AppendRow("left over", RowIcon::Locked, 5);
        if (asDefault) {
            plant.owner.SetFastRefreshDefault(true);
            plant.owner.ListRefresh();
        } else {
            plant.owner.FastRefresh();
        }
        SCOPED_TRACE(asDefault ? "as the window's refresh" : "from its command");

        EXPECT_EQ(plant.owner.events,
                  (std::vector<std::string>{"busy", "export hidden", "status 144", "idle",
                                            "status 0", "focus table", "export shown"}));
        ASSERT_EQ(plant.owner.Table().RowCount(), 2);
        EXPECT_EQ(plant.owner.Table().Image(0), RowIcon::NoPassword);
        ASSERT_FALSE(plant.owner.statusTexts.empty());
        EXPECT_EQ(plant.owner.statusTexts.front(), "0 von 1 Gateways gelesen...");
        EXPECT_EQ(plant.owner.statusTexts.back(), "2 von 2 Gateways gelesen...");
        const auto& wait = plant.owner.wait;
        EXPECT_EQ(wait.shown, (std::vector<bool>{true, false}));
        EXPECT_EQ(wait.begins, 1);
        EXPECT_EQ(wait.ends, 1);
        ASSERT_FALSE(wait.ranges.empty());
        EXPECT_EQ(wait.ranges.back(), std::make_pair(0, 2));
        EXPECT_EQ(wait.positions.back(), 2);
        // The search went out in rounds: the fast read, not the exact refresh.
        int searches = 0;
        for (const auto& h : plant.lan.HostLog())
            searches += h.bytes.size() == 4 && (h.bytes[3] == 0xF6);
        EXPECT_EQ(searches, static_cast<int>(FastReadTiming{}.searchRoundsMs.size()));
    }
}

// Hosts that flood the search with replies of gateways that are not there: the fast
// read keeps as many rows as the exact refresh and says the list was cut. Both
// families count against the limit as their replies come, so that no gateway beyond
// it is read: the family-1 gateway, which answers within its 40 ms, takes the place
// of the last flood reply the exact refresh listed.
TEST(FastReadRows, AFloodOfSearchRepliesIsCutAsTheExactRefreshCutsIt) {
    auto flooded = [](Plant& plant) {
        constexpr int kFlood = 3000;
        sim::GatewaySettings fake;
        fake.mac = {0x02, 0xEE, 0, 0, 0, 0};
        for (int i = 0; i < kFlood; ++i) {
            fake.mac[4] = static_cast<uint8_t>(i >> 8);
            fake.mac[5] = static_cast<uint8_t>(i);
            plant.lan.InjectToHost(Ip(192, 168, 1, static_cast<uint32_t>(100 + i % 100)),
                                   kPortFamily0, kPortFamily0,
                                   sim::SimGateway(fake).BuildSearchReply(), 30 + i % 900);
        }
    };
    sim::LanDescription d = TwoGateways();
    std::vector<std::string> exact;
    std::vector<std::string> exactEvents;
    {
        Plant plant(d);
        flooded(plant);
        plant.owner.ListRefresh();
        exact = Snapshot(plant.owner.Table());
        exactEvents = plant.owner.events;
    }
    ASSERT_EQ(exact.size(), static_cast<std::size_t>(GatewayReader::kMaxListRows));
    const std::vector<std::string> clean = ReadTwoGateways().table;
    Plant plant(d);
    flooded(plant);
    plant.owner.FastRefresh();
    const std::vector<std::string> fast = Snapshot(plant.owner.Table());
    ASSERT_EQ(fast.size(), exact.size());
    EXPECT_EQ(std::vector<std::string>(fast.begin(), fast.end() - 1),
              std::vector<std::string>(exact.begin(), exact.end() - 1));
    EXPECT_EQ(fast.back(), clean.at(1));
    EXPECT_EQ(plant.owner.events,
              (std::vector<std::string>{"busy", "export hidden", "status 144", "idle",
                                        exactEvents.at(5), "focus table", "export shown"}));
    EXPECT_NE(exactEvents.at(5), "status 0");  // the list was cut
}

// The owner's table is emptied, then filled once the read has ended, a whole row at
// a time: a list that shows it hears of each row once, not of each of its cells.
TEST(FastReadRows, FillsTheOwnersTableOneWholeRowAtATime) {
    using Change = ListSource::Change;
    Plant plant(TwoGateways());
    std::vector<std::pair<Change, int>> changes;
    plant.owner.Table().SetListener([&](Change c, int row) { changes.emplace_back(c, row); });
    plant.ReadFast();
    EXPECT_EQ(changes,
              (std::vector<std::pair<Change, int>>{
                  {Change::Reset, -1}, {Change::RowInserted, 0}, {Change::RowInserted, 1}}));
    EXPECT_EQ(plant.owner.Table().Image(0), RowIcon::NoPassword);
    EXPECT_FALSE(plant.owner.Table().Text(0, col::kPort).empty());
}

TEST(FastReadRows, NoGatewayLeavesAnEmptyTableAfterTheSearchTime) {
    sim::LanDescription d;
    d.adapters.push_back({Ip(192, 168, 1, 10), 0xFFFFFF00u, 0});
    Plant plant(d);
    const int64_t start = plant.clock.NowMs();
    const FastReadResult r = plant.ReadFast();
    EXPECT_EQ(plant.clock.NowMs() - start, 1100);
    EXPECT_EQ(r.found, 0);
    EXPECT_EQ(plant.owner.Table().RowCount(), 0);
    // The search went out a few times per family, to the adapter's broadcast.
    int searches = 0;
    for (const auto& h : plant.lan.HostLog()) {
        EXPECT_EQ(FormatDotted(h.dstAddress), "192.168.1.255");
        ++searches;
    }
    EXPECT_EQ(searches, 2 * static_cast<int>(FastReadTiming{}.searchRoundsMs.size()));
}

}  // namespace
}  // namespace lanvero::test
