// How the command line reads and applies: the fast read by default and the exact
// refresh with --sequential give the same output; apply sets the gateways at once,
// each with exactly the steps, telegrams and waits it has when they go one after
// the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CliFixture.h"

namespace lanvero::test {
namespace {

// A run on a LAN of its own, as the fixture builds it: what it printed, how long it
// took, and what the gateways received.
struct Outcome {
    CliRun run;
    int64_t elapsedMs = 0;
    std::vector<sim::SimulatedLan::GatewayDatagram> received;
    std::vector<sim::SimulatedLan::HostDatagram> sent;
    std::vector<sim::GatewaySettings> after;
};

class ReadStrategy : public CliTest {
protected:
    Outcome RunOnFreshLan(const std::vector<std::string>& args) {
        sim::SimulatedLan fresh(clock, PostToUiThread);
        fresh.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        for (int i = 0; i <= kOutside; ++i) fresh.AddGateway(LanGatewaySettings(i), 0);
        fresh.Gateway(kLocked).LockWithPassword(kLockPassword);
        UseNetwork(&fresh);
        Outcome o;
        const int64_t start = clock.NowMs();
        o.run = Cli(args);
        o.elapsedMs = clock.NowMs() - start;
        for (const auto& d : fresh.GatewayLog()) {
            o.received.push_back(d);
            o.received.back().atMs -= start;
        }
        o.sent = fresh.HostLog();
        for (int i = 0; i <= kOutside; ++i) o.after.push_back(fresh.Gateway(i).Settings());
        UseNetwork(&lan);
        return o;
    }

    static int SearchRequests(const Outcome& o) {
        return static_cast<int>(std::count_if(o.sent.begin(), o.sent.end(), [](const auto& d) {
            return d.bytes.size() == 4 && (d.bytes[3] == 0xF6 || d.bytes[3] == 0xBB);
        }));
    }

    // One gateway's own set-configuration steps: from its first write to its last,
    // every telegram addressed to it (the network request before the network write
    // included) and the IP-SETUP for its MAC tail, with the time since the first.
    // Searches and other gateways' IP-SETUP broadcasts are left out.
    static std::vector<std::pair<sim::Telegram, int64_t>> OwnSteps(const Outcome& o, int gateway) {
        const sim::GatewaySettings s = LanGatewaySettings(gateway);
        std::vector<std::pair<sim::Telegram, int64_t>> all;
        for (const auto& d : o.received) {
            if (d.gateway != gateway) continue;
            const sim::Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), s.family);
            if (t == sim::Telegram::Search) continue;
            if (t == sim::Telegram::IpSetup) {
                const std::size_t at = s.family == 1 ? 4 : 14;
                if (d.bytes[at] != s.mac[4] || d.bytes[at + 1] != s.mac[5]) continue;
            } else if (d.viaBroadcast) {
                continue;
            }
            all.emplace_back(t, d.atMs);
        }
        auto isWrite = [](sim::Telegram t) {
            return t == sim::Telegram::IpSetup || t == sim::Telegram::OemWrite ||
                   t == sim::Telegram::NetworkUpdate || t == sim::Telegram::ConfigWrite;
        };
        const auto first =
            std::find_if(all.begin(), all.end(), [&](const auto& p) { return isWrite(p.first); });
        const auto last =
            std::find_if(all.rbegin(), all.rend(), [&](const auto& p) { return isWrite(p.first); });
        if (first == all.end()) return {};
        std::vector<std::pair<sim::Telegram, int64_t>> steps(first, last.base());
        const int64_t start = steps.front().second;
        for (auto& step : steps) step.second -= start;
        return steps;
    }
    // When a gateway's own steps began and ended, in the run's time.
    static std::pair<int64_t, int64_t> Span(const Outcome& o, int gateway) {
        const auto steps = OwnSteps(o, gateway);
        int64_t first = -1;
        for (const auto& d : o.received) {
            if (d.gateway != gateway || d.viaBroadcast) continue;
            const sim::Telegram t =
                sim::Classify(d.bytes.data(), d.bytes.size(), LanGatewaySettings(gateway).family);
            if (steps.empty() || t != steps.front().first) continue;
            first = d.atMs;
            break;
        }
        if (!steps.empty() && steps.front().first == sim::Telegram::IpSetup) {
            for (const auto& d : o.received) {
                if (d.gateway == gateway && sim::IsIpSetup(d.bytes.data(), d.bytes.size())) {
                    first = d.atMs;
                    break;
                }
            }
        }
        return {first, steps.empty() ? first : first + steps.back().second};
    }

    // Rows read at the gateway (identity or configuration requests sent to it alone)
    // after the first write of the run to any gateway.
    static int RowReadsAfterTheFirstWrite(const Outcome& o, int gateway) {
        int64_t firstWrite = -1;
        for (const auto& d : o.received) {
            const sim::Telegram t =
                sim::Classify(d.bytes.data(), d.bytes.size(), LanGatewaySettings(d.gateway).family);
            if (t == sim::Telegram::ConfigWrite || t == sim::Telegram::NetworkUpdate ||
                t == sim::Telegram::OemWrite || t == sim::Telegram::IpSetup) {
                firstWrite = d.atMs;
                break;
            }
        }
        int reads = 0;
        for (const auto& d : o.received) {
            if (firstWrite < 0 || d.atMs <= firstWrite) continue;
            if (d.gateway != gateway || d.viaBroadcast) continue;
            const sim::Telegram t =
                sim::Classify(d.bytes.data(), d.bytes.size(), LanGatewaySettings(gateway).family);
            reads += t == sim::Telegram::Identity || t == sim::Telegram::Config;
        }
        return reads;
    }
};

TEST_F(ReadStrategy, SearchIsTheSameTableEitherWayAndTheFastReadTakesTheSearchTimeOnly) {
    for (const char* format : {"json", "table"}) {
        SCOPED_TRACE(format);
        const Outcome fast = RunOnFreshLan({"search", "--format", format});
        const Outcome exact = RunOnFreshLan({"search", "--format", format, "--sequential"});
        EXPECT_EQ(fast.run.rc, 0);
        EXPECT_EQ(fast.run.out, exact.run.out);
        EXPECT_EQ(fast.run.err, exact.run.err);
        // One request per family to the adapter's broadcast, or the fast read's rounds.
        EXPECT_EQ(SearchRequests(exact), 2);
        EXPECT_GT(SearchRequests(fast), 2);
        EXPECT_LT(fast.elapsedMs, 1200);
        EXPECT_GT(exact.elapsedMs, 1100 + 5 * 200);  // five rows, each 200 ms or more
    }
}

TEST_F(ReadStrategy, ApplySetsTheGatewaysAtOnceEachWithItsOwnStepsAndWaits) {
    const std::string file = File("plant.csv",
                                  "mac,ip,subnetMask,port,remoteIp,baud\r\n"
                                  // IP-SETUP, network parameter write, configuration write
                                  "00-11-22-33-44-01,192.168.1.40,255.255.0.0,5001,,\r\n"
                                  "00-11-22-33-44-02,,,,,38400\r\n"       // family 1
                                  "00-11-22-33-44-03,,,5003,,\r\n"        // locked: refused
                                  "00-11-22-33-44-04,,,,10.1.1.1,\r\n");  // on DHCP
    const Outcome together = RunOnFreshLan({"apply", file});
    const Outcome oneByOne = RunOnFreshLan({"apply", file, "--sequential"});

    EXPECT_EQ(together.run.rc, 1);
    EXPECT_EQ(together.run.rc, oneByOne.run.rc);
    EXPECT_EQ(together.run.out, oneByOne.run.out);
    EXPECT_EQ(together.run.err, oneByOne.run.err);
    EXPECT_TRUE(together.run.out.ends_with("3 applied, 1 failed\n")) << together.run.out;
    EXPECT_EQ(together.after, oneByOne.after);  // every gateway ends up the same

    const std::vector<int> written = {kArvel, kFeldo, kDhcp};
    for (int g : written) {
        SCOPED_TRACE(g);
        const auto steps = OwnSteps(together, g);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps, OwnSteps(oneByOne, g));
    }
    EXPECT_TRUE(OwnSteps(together, kLocked).empty());
    // The first gateway waits 8 s after its IP-SETUP, then 40 ms for its network
    // write's acknowledgement and the 200 ms after it. Side by side, every gateway's
    // writes began at once, right after the read.
    EXPECT_EQ(OwnSteps(together, kArvel).back().second, 8000 + 40 + 200);
    for (int g : written) EXPECT_EQ(Span(together, g).first, Span(together, kArvel).first) << g;
    EXPECT_LT(Span(together, kArvel).first, 1200);
    EXPECT_LT(together.elapsedMs, oneByOne.elapsedMs - 2 * 8000);
}

TEST_F(ReadStrategy, TheSharedRefreshReadsTheRowsOfTheGatewaysThatAskedForItOnly) {
    // Without the read back, the refresh that ends each command is the only read
    // once the writes have begun.
    const std::string file = File("plant.csv",
                                  "mac,port\r\n"
                                  "00-11-22-33-44-01,5001\r\n"
                                  "00-11-22-33-44-02,5002\r\n");
    const Outcome o = RunOnFreshLan({"apply", file, "--no-verify"});
    ASSERT_EQ(o.run.rc, 0) << o.run.err;
    for (int g : {kArvel, kFeldo}) EXPECT_GT(RowReadsAfterTheFirstWrite(o, g), 0) << g;
    for (int g : {kLocked, kDhcp, kUnknown}) EXPECT_EQ(RowReadsAfterTheFirstWrite(o, g), 0) << g;
}

}  // namespace
}  // namespace lanvero::test
