// The fast read with a reach: targets outside the broadcast domain asked by
// unicast and read as any row, paced; replies only from the addresses asked or the
// adapters' subnets; the read ending as soon as the gateways wanted are read.
#include <algorithm>
#include <functional>
#include <map>

#include "NetFixture.h"
#include "core/FastRead.h"
#include "core/TargetSearch.h"

namespace lanvero::test {
namespace {

using sim::Telegram;

constexpr uint32_t kRemote = Ip(10, 30, 0, 0);  // a subnet behind a router

// The host at 192.168.1.10/24 with two gateways of its own subnet; `remote` more at
// 10.30.0.1 upwards, the families taking turns, which no broadcast of the host reaches.
class Reach : public ::testing::Test {
protected:
    Reach() {
        UseClock(&clock);
        UseNetwork(&lan);
    }
    ~Reach() override {
        PumpMessages();
        UseNetwork(nullptr);
        UseClock(nullptr);
    }

    void Build(int remote, int localLatencyMs = 20) {
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        for (int i = 0; i < 2; ++i) {
            sim::GatewaySettings g = Gateway(i, Ip(192, 168, 1, 20 + i), static_cast<uint8_t>(i));
            g.latencyMs = localLatencyMs;
            lan.AddGateway(g, 0);
        }
        for (int i = 0; i < remote; ++i) {
            sim::GatewaySettings g = Gateway(i % 2, kRemote + 1 + i, static_cast<uint8_t>(i));
            g.mac[4] = static_cast<uint8_t>(0x50 + (i >> 8));
            g.mask = 0xFFFFFF00u;
            g.defaultGateway = kRemote + 254;
            lan.AddGateway(g, 0);
        }
        owner.BuildAdapterBroadcastList();
        reach.localSubnets = {{Ip(192, 168, 1, 10), 0xFFFFFF00u}};
    }
    void Targets(uint32_t first, int count) {
        for (int i = 0; i < count; ++i) reach.targets.push_back(first + static_cast<uint32_t>(i));
    }

    FastReadResult Read() {
        FastRead read(owner);
        read.SetReach(&reach);
        const int64_t start = clock.NowMs();
        const FastReadResult result = read.Run(owner.BroadcastSetting(), owner.AdapterBroadcasts());
        elapsedMs = clock.NowMs() - start;
        return result;
    }

    // The MAC texts of the table's rows that were fully read.
    std::vector<std::string> ReadMacs() const {
        std::vector<std::string> macs;
        const GatewayTable& t = const_cast<TestOwner&>(owner).Table();
        for (int r = 0; r < t.RowCount(); ++r) {
            if (t.ItemData(r) != 0 && !t.Text(r, col::kPort).empty())
                macs.push_back(t.Text(r, col::kMac));
        }
        std::sort(macs.begin(), macs.end());
        return macs;
    }

    // The search requests the host sent, by destination and family port.
    std::map<std::pair<uint32_t, uint16_t>, int> SearchesSent() const {
        std::map<std::pair<uint32_t, uint16_t>, int> sent;
        for (const auto& d : lan.HostLog()) {
            const int family = d.dstPort == kPortFamily1 ? 1 : 0;
            if (sim::Classify(d.bytes.data(), d.bytes.size(), family) == Telegram::Search)
                ++sent[{d.dstAddress, d.dstPort}];
        }
        return sent;
    }

    VirtualClock clock;
    sim::SimulatedLan lan{clock, PostToUiThread};
    TestOwner owner;
    SearchReach reach;
    int64_t elapsedMs = 0;
};

TEST_F(Reach, TargetsBeyondTheBroadcastAreSearchedByUnicastAndFullyRead) {
    Build(6);
    Targets(kRemote + 1, 14);  // 10.30.0.0/28 as the command line expands it
    const FastReadResult result = Read();
    EXPECT_EQ(result.found, 8);
    EXPECT_EQ(result.complete, 8);
    EXPECT_EQ(ReadMacs().size(), 8u);
    const auto sent = SearchesSent();
    for (int i = 0; i < 14; ++i) {
        // Each target, both families, once per search round.
        EXPECT_EQ((sent.at({kRemote + 1 + i, kPortFamily0})), 5) << i;
        EXPECT_EQ((sent.at({kRemote + 1 + i, kPortFamily1})), 5) << i;
    }
    EXPECT_EQ((sent.at({Ip(192, 168, 1, 255), kPortFamily0})), 5);

    // Without targets the same plant shows its own subnet only, as the window does.
    reach.targets.clear();
    EXPECT_EQ(Read().found, 2);
}

TEST_F(Reach, WithoutBroadcastOnlyTheTargetsAreAsked) {
    Build(4);
    Targets(kRemote + 1, 4);
    reach.broadcast = false;
    const FastReadResult result = Read();
    EXPECT_EQ(result.found, 4);
    for (const auto& [to, count] : SearchesSent()) EXPECT_NE(to.first & 0xFF, 0xFFu);
}

TEST_F(Reach, SearchRepliesCountOnlyFromAddressesAskedOrTheLocalSubnet) {
    Build(2);
    Targets(kRemote + 1, 2);
    sim::GatewaySettings stranger = Gateway(0, kRemote + 99, 0x99);
    const std::vector<uint8_t> reply = sim::SimGateway(stranger).BuildSearchReply();
    struct Case {
        const char* name;
        uint32_t from;
        bool targets;
        int found;
    };
    const Case cases[] = {
        {"stranger behind the router", kRemote + 99, true, 4},
        {"stranger on the local subnet", Ip(192, 168, 1, 99), true, 5},
        // Without targets every sender counts, as in the window.
        {"no targets", kRemote + 99, false, 3},
    };
    for (const Case& c : cases) {
        if (!c.targets) reach.targets.clear();
        lan.InjectToHost(c.from, kPortFamily0, kPortFamily0, reply, 30);
        EXPECT_EQ(Read().found, c.found) << c.name;
    }
}

TEST_F(Reach, UnicastSearchesArePacedTwoAMillisecondAtMost) {
    Build(250);
    Targets(kRemote + 1, 254);
    // With a longer step, as many as its milliseconds allow.
    for (const int step : {0, 4}) {
        reach.stepMs = step;
        lan.ClearLogs();
        const FastReadResult result = Read();
        EXPECT_EQ(result.complete, 252) << step;
        std::map<int64_t, int> perStep;
        int64_t first = -1, last = -1;
        int total = 0;
        for (const auto& d : lan.HostLog()) {
            const int family = d.dstPort == kPortFamily1 ? 1 : 0;
            if ((d.dstAddress & 0xFFFFFF00u) != kRemote ||
                sim::Classify(d.bytes.data(), d.bytes.size(), family) != Telegram::Search)
                continue;
            ++perStep[d.atMs / std::max(step, 1)];
            if (first < 0) first = d.atMs;
            last = d.atMs;
            ++total;
        }
        for (const auto& [at, count] : perStep) EXPECT_LE(count, 2 * std::max(step, 1)) << at;
        // Each round's 508 requests take at least 254 ms.
        EXPECT_GE(last - first, 253) << step;
        // A round that finds requests of the round before still waiting adds no copies.
        EXPECT_LE(total, 5 * 508) << step;
        EXPECT_GE(total, 3 * 508) << step;
        EXPECT_LE(elapsedMs, 1500) << step;
    }
}

TEST_F(Reach, TheReadEndsOnceTheGatewaysWantedAreRead) {
    Build(0);
    sim::GatewaySettings slow = Gateway(0, Ip(192, 168, 1, 30), 0x30);
    slow.latencyMs = 300;  // each reply: read in 1200 ms
    lan.AddGateway(slow, 0);
    struct Case {
        const char* name;
        std::function<void(SearchReach&)> set;
        int complete;  // at least
        int64_t mostMs;
    };
    const std::array<uint8_t, 6> wanted = {0x00, 0x11, 0x22, 0x33, 0x44, 0x01};
    const Case cases[] = {
        {"by MAC",
         [&](SearchReach& r) {
             r.endsWith = [&](int, const std::array<uint8_t, 6>& mac, uint32_t) {
                 return mac == wanted;
             };
         },
         1, 150},
        {"by address, asked at once",
         [](SearchReach& r) {
             r.targets = {Ip(192, 168, 1, 21)};
             r.endsWith = [](int, const std::array<uint8_t, 6>&, uint32_t from) {
                 return from == Ip(192, 168, 1, 21);
             };
         },
         1, 150},
        {"two expected", [](SearchReach& r) { r.expect = 2; }, 2, 150},
        // Three expected, and the slow one counts: it ends when that one is read.
        {"three expected", [](SearchReach& r) { r.expect = 3; }, 3, 1250},
        {"a longer search window", [](SearchReach& r) { r.searchWindowMs = 3000; }, 3, 3010},
    };
    for (const Case& c : cases) {
        reach = SearchReach{};
        c.set(reach);
        const FastReadResult result = Read();
        EXPECT_GE(result.complete, c.complete) << c.name;
        EXPECT_LE(elapsedMs, c.mostMs) << c.name;
        // Rows still being read when the read ended are left out.
        const auto macs = ReadMacs();
        EXPECT_EQ(static_cast<int>(macs.size()), result.found) << c.name;
        if (c.mostMs < 900) {
            EXPECT_EQ(result.found, result.complete) << c.name;
        }
        if (c.name == std::string("a longer search window")) {
            EXPECT_GE(elapsedMs, 3000);
        }
    }
}

// A sweep that could not go out whole is counted, so the command can say so; one the
// caller ended early on purpose is not.
TEST_F(Reach, ASweepThatDidNotGoOutIsCountedAndTheRowsReadFilterLimitsTheReads) {
    Build(8);
    Targets(kRemote + 1, 8);
    lan.TakePort(kPortFamily1);
    FastReadResult result = Read();
    EXPECT_EQ(result.targetsUnasked, 8);  // every family-1 request
    lan.ReleasePort(kPortFamily1);
    EXPECT_EQ(Read().targetsUnasked, 0);

    // Only the rows the reach's filter accepts are read; the others are listed.
    static constexpr uint32_t wanted = kRemote + 3;
    reach.reads = [](int, const std::array<uint8_t, 6>&, uint32_t from) { return from == wanted; };
    lan.ClearLogs();
    result = Read();
    EXPECT_EQ(result.found, 10);
    EXPECT_EQ(result.complete, 1);
    for (const auto& d : lan.HostLog()) {
        const int family = d.dstPort == kPortFamily1 ? 1 : 0;
        const Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), family);
        if (t == Telegram::Identity || t == Telegram::Network || t == Telegram::Config) {
            EXPECT_EQ(d.dstAddress, wanted);
        }
    }

    // An early end leaves the rest of the sweep out on purpose.
    reach.reads = nullptr;
    reach.expect = 1;
    Targets(Ip(10, 40, 0, 0), 1000);
    EXPECT_EQ(Read().targetsUnasked, 0);
}

}  // namespace
}  // namespace lanvero::test
