// The read-back: it polls the gateway while the configuration write's wait runs and
// ends that wait once the gateway reports what was written, reading it only so; a
// write the read-back shows did not take goes again, only that one and at most
// twice, before the command fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "protocol/Telegrams.h"
#include "tests/support/ForwardingNetwork.h"

namespace lanvero::test {
namespace {

using Telegrams = std::vector<sim::Telegram>;

// The LAN of the fixture, but the first `drops` telegrams of one kind the host sends
// (from its first configuration write on, when `afterTheWrite`) are lost on the way.
class LosingNetwork final : public ForwardingNetwork {
public:
    LosingNetwork(DatagramNetwork& base, sim::Telegram kind, int drops, bool afterTheWrite = false)
        : ForwardingNetwork(base), kind_(kind), drops_(drops), armed_(!afterTheWrite) {}
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        const int family = port == kPortFamily1 ? 1 : 0;
        const sim::Telegram telegram = sim::Classify(data, length, family);
        armed_ = armed_ || telegram == sim::Telegram::ConfigWrite;
        if (armed_ && drops_ > 0 && telegram == kind_) {
            --drops_;
            ++dropped_;
            return true;
        }
        return base_.SendTo(handle, data, length, address, port);
    }
    // The telegrams lost so far.
    int Dropped() const { return dropped_; }

private:
    sim::Telegram kind_;
    int drops_;
    int dropped_ = 0;
    bool armed_;
};

struct LossCase {
    const char* what;
    int gateway;
    std::vector<std::string> options;
    sim::Telegram lost;
    int drops;
    int rc;
    Telegrams received;  // the writes that reached the gateway, in order
    const char* error;   // part of standard error; nullptr: none
};

class Resend : public CliTest {};

TEST_F(Resend, AWriteThatDidNotTakeGoesAgainAtMostTwice) {
    const auto config = sim::Telegram::ConfigWrite;
    const auto network = sim::Telegram::NetworkUpdate;
    const LossCase cases[] = {
        {"configuration write lost once",
         kArvel,
         {"--port", "4000"},
         config,
         1,
         0,
         {config},
         nullptr},
        {"family 1, lost twice", kFeldo, {"--port", "4001"}, config, 2, 0, {config}, nullptr},
        // Sent again within the wait while the polls read the old values, and after
        // it: a write that never arrives still fails, after a bounded number.
        {"lost every time: the command fails",
         kArvel,
         {"--port", "4002"},
         config,
         1000,
         1,
         {},
         "read back: port is 4000, not 4002"},
        // The configuration write took: only the network write goes again.
        {"network write lost once",
         kArvel,
         {"--mask", "255.255.0.0"},
         network,
         1,
         0,
         {config, network},
         nullptr},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.what);
        lan.ClearLogs();
        LosingNetwork losing(lan, c.lost, c.drops);
        UseNetwork(&losing);
        std::vector<std::string> args = {"set", kMacs[c.gateway]};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Cli(args);
        UseNetwork(&lan);

        EXPECT_EQ(run.rc, c.rc) << run.err;
        EXPECT_EQ(Writes(c.gateway), c.received);
        if (c.error) {
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, std::string(kMacs[c.gateway]) + " (" + kIps[c.gateway] +
                                   "): set and verified\n");
        }
    }
    EXPECT_EQ(Gw(kArvel).Config().port, 4000);
    EXPECT_EQ(Gw(kArvel).Mask(), 0xFFFF0000u);
    EXPECT_EQ(Gw(kFeldo).Config().port, 4001);
}

class ReadBack : public CliTest {
protected:
    // Requests of one kind the gateway received after the first write to it.
    int RequestsAfterTheWrite(int gateway, sim::Telegram kind) const {
        bool written = false;
        int n = 0;
        for (const auto& d : lan.GatewayLog()) {
            if (d.gateway != gateway || d.viaBroadcast) continue;
            const sim::Telegram t =
                sim::Classify(d.bytes.data(), d.bytes.size(), Gw(gateway).Family());
            written = written || t == sim::Telegram::ConfigWrite;
            n += written && t == kind;
        }
        return n;
    }
};

TEST_F(ReadBack, EndsTheWaitOnceTheGatewayReportsTheWriteAndReadsItOnlyOnce) {
    for (int gateway : {kArvel, kFeldo}) {
        SCOPED_TRACE(gateway);
        lan.ClearLogs();
        const int64_t start = clock.NowMs();
        const CliRun run = Cli({"set", kMacs[gateway], "--port", "4100"});
        ASSERT_EQ(run.rc, 0) << run.err;
        // The search window, then the write and one read of a few milliseconds.
        EXPECT_LT(clock.NowMs() - start, 1100 + 500);
        EXPECT_EQ(RequestsAfterTheWrite(gateway, sim::Telegram::Identity), 1);
        EXPECT_EQ(RequestsAfterTheWrite(gateway, sim::Telegram::Config), 1);
        EXPECT_EQ(Gw(gateway).Config().port, 4100);
    }
    // --sequential keeps the window's waits: 8000 ms after the family-0 write. The
    // list refresh that closes them holds the gateway's values: no read of its own.
    lan.ClearLogs();
    const int64_t start = clock.NowMs();
    ASSERT_EQ(Cli({"set", kMacs[kArvel], "--port", "4101", "--sequential"}).rc, 0);
    EXPECT_GT(clock.NowMs() - start, 8000);
    EXPECT_EQ(RequestsAfterTheWrite(kArvel, sim::Telegram::Identity), 1);
    EXPECT_EQ(RequestsAfterTheWrite(kArvel, sim::Telegram::Config), 1);
}

// The gateway stored the write; the read-back's requests get lost. They go again
// as the fast read's do, within each read's wait, and the command ends verified.
TEST_F(ReadBack, ARequestLostOnTheWayGoesAgainAndTheWriteIsVerified) {
    const auto identity = sim::Telegram::Identity;
    const auto config = sim::Telegram::Config;
    const struct {
        const char* what;
        int gateway;
        sim::Telegram lost;
        int drops;
        bool sequential = false;
    } cases[] = {
        // Family 1's write is answered within 500 ms: one poll, then one read.
        {"family 1, two identity requests", kFeldo, identity, 2},
        {"family 1, two configuration requests", kFeldo, config, 2},
        // More than one request of every poll the 8000 ms can hold, and of the read.
        {"family 0, nine identity requests", kArvel, identity, 9},
        {"--sequential, the refresh's and the read's", kArvel, config, 2, true},
    };
    int port = 4200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lan.ClearLogs();
        LosingNetwork losing(lan, c.lost, c.drops, true);
        UseNetwork(&losing);
        std::vector<std::string> args = {"set", kMacs[c.gateway], "--port", std::to_string(++port)};
        if (c.sequential) args.push_back("--sequential");
        const CliRun run = Cli(args);
        UseNetwork(&lan);

        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out,
                  std::string(kMacs[c.gateway]) + " (" + kIps[c.gateway] + "): set and verified\n");
        EXPECT_EQ(Gw(c.gateway).Config().port, port);
        // Nothing was written twice: the write had taken.
        EXPECT_EQ(Writes(c.gateway), (Telegrams{sim::Telegram::ConfigWrite}));
    }
}

TEST_F(ReadBack, AGatewayThatNeverReportsTheWriteCostsTheWholeWaitThenFails) {
    // A DHCP gateway reports no mask: no network write can go out, so the default
    // gateway asked for never arrives, and nothing is sent again.
    const int64_t start = clock.NowMs();
    const CliRun run = Cli({"set", kMacs[kDhcp], "--gateway", "192.168.1.99"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_GE(clock.NowMs() - start, 1100 + 8000);
    EXPECT_EQ(Writes(kDhcp), (Telegrams{sim::Telegram::ConfigWrite}));
}

// A gateway that acknowledges and keeps nothing: the read-back names the one field
// asked for, by name, with what the gateway has and what was planned, and fails.
TEST_F(ReadBack, NamesEachFieldThatDidNotTake) {
    const struct {
        std::vector<std::string> options;
        const char* difference;
    } cases[] = {
        {{"--mode", "tcp-server"}, "read back: mode is UDP Active, not TCP-Server"},
        {{"--port", "4003"}, "read back: port is 10001, not 4003"},
        {{"--allowed-mask", "255.0.0.0"}, "read back: allowedMask is 255.255.255.0, not 255.0.0.0"},
        {{"--remote", "10.9.9.9"}, "read back: remoteIp is 192.168.1.5, not 10.9.9.9"},
        {{"--baud", "14400"}, "read back: baud is 19200, not 14400"},
        {{"--data-bits", "8"}, "read back: dataBits is 7, not 8"},
        {{"--stop-bits", "1"}, "read back: stopBits is 2, not 1"},
        {{"--parity", "odd"}, "read back: parity is even, not odd"},
        {{"--flow", "none"}, "read back: flow is hardware, not none"},
    };
    lan.Gateway(kArvel).Faults().ignoreWrites = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.front());
        std::vector<std::string> args = {"set", kMacs[kArvel], "--lang", "en"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, 1) << run.err;
        EXPECT_NE(run.err.find(c.difference), std::string::npos) << run.err;
        // Only the field asked for differs: the others were planned as read.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Healing: a configuration write lost on the way goes again as soon as a poll still
// reads the old values, so it costs about a poll, not the family-0 wait of 8 s; an
// IP-SETUP lost on the way goes again when the gateway does not answer at its new
// address, with the writes after it.
TEST_F(Resend, ALostWriteIsSentAgainWithinTheWaitAndALostIpSetupAfterIt) {
    const auto config = sim::Telegram::ConfigWrite;
    const auto ipSetup = sim::Telegram::IpSetup;
    {
        lan.ClearLogs();
        LosingNetwork losing(lan, config, 1);
        UseNetwork(&losing);
        const int64_t start = clock.NowMs();
        const CliRun run = Cli({"set", kMacs[kArvel], "--port", "4100"});
        const int64_t took = clock.NowMs() - start;
        UseNetwork(&lan);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, std::string(kMacs[kArvel]) + " (192.168.1.20): set and verified\n");
        EXPECT_EQ(Writes(kArvel), Telegrams{config});
        EXPECT_LT(took, 4000);  // the search, a poll or two; not the write's 8 s
    }
    {
        lan.ClearLogs();
        LosingNetwork losing(lan, ipSetup, 1);
        UseNetwork(&losing);
        const CliRun run = Cli({"set", kMacs[kArvel], "--ip", "192.168.1.40", "--port", "4101"});
        UseNetwork(&lan);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(Writes(kArvel), (Telegrams{ipSetup, config}));
        EXPECT_EQ(Gw(kArvel).Ip(), ParseDottedIPv4("192.168.1.40"));
        EXPECT_EQ(Gw(kArvel).Config().port, 4101);
    }
    {
        // Lost every time: sent three times in all, then the command fails.
        lan.ClearLogs();
        LosingNetwork losing(lan, ipSetup, 1000);
        UseNetwork(&losing);
        const CliRun run = Cli({"set", kMacs[kFeldo], "--ip", "192.168.1.41"});
        UseNetwork(&lan);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(losing.Dropped(), 3);
        EXPECT_TRUE(Writes(kFeldo).empty());
        EXPECT_EQ(Gw(kFeldo).Ip(), ParseDottedIPv4("192.168.1.21"));
    }
}

// reset-ip to DHCP is verified by the DHCP mark a family-0 gateway then reports, not
// by an answer at all: one that stays on its fixed address is no success.
TEST_F(Resend, ResetIpToDhcpIsVerifiedByTheMark) {
    {
        LosingNetwork losing(lan, sim::Telegram::IpSetup, 1000);
        UseNetwork(&losing);
        const CliRun run = Cli({"reset-ip", kMacs[kArvel], "dhcp"});
        UseNetwork(&lan);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.err, "lanvero: 00-11-22-33-44-01 answers at 192.168.1.20, not at DHCP\n");
    }
    const CliRun run = Cli({"reset-ip", kMacs[kArvel], "dhcp"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, "00-11-22-33-44-01 answers at 192.168.1.20 (DHCP)\n");
    EXPECT_TRUE(Gw(kArvel).Dhcp());
}

// The LAN of the fixture; when the first configuration write goes out, the gateway's
// port moves to `port` as an earlier write taken late would move it.
class MovingNetwork final : public ForwardingNetwork {
public:
    MovingNetwork(DatagramNetwork& base, sim::SimGateway& gateway, uint16_t port)
        : ForwardingNetwork(base), gateway_(gateway), port_(port) {}
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        const int family = port == kPortFamily1 ? 1 : 0;
        if (!moved_ && sim::Classify(data, length, family) == sim::Telegram::ConfigWrite) {
            moved_ = true;
            sim::GatewayConfig config = gateway_.Config();
            config.port = port_;
            gateway_.SetConfig(config);
        }
        return base_.SendTo(handle, data, length, address, port);
    }

private:
    sim::SimGateway& gateway_;
    uint16_t port_;
    bool moved_ = false;
};

// A gateway whose port moved after it was listed, and not to the plan, is in the
// middle of taking some write: what it reads now is not what it will hold. The line
// says so instead of stating the value as the gateway's.
TEST_F(ReadBack, AValueThatMovedSinceThePlanIsNotConfirmed) {
    const struct {
        const char* lang;
        const char* line;
    } cases[] = {
        {"en", "read back: port not confirmed, still read as 5003 (planned 5100)"},
        {"de", "zurückgelesen: port nicht bestätigt, noch gelesen als 5003 (geplant 5100)"},
    };
    lan.Gateway(kFeldo).Faults().ignoreWrites = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        sim::GatewayConfig listed = Gw(kFeldo).Config();
        listed.port = 10001;
        lan.Gateway(kFeldo).SetConfig(listed);
        MovingNetwork moving(lan, lan.Gateway(kFeldo), 5003);
        UseNetwork(&moving);
        const CliRun run = Cli({"set", kMacs[kFeldo], "--port", "5100", "--lang", c.lang});
        UseNetwork(&lan);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.err, std::string("lanvero: ") + kMacs[kFeldo] + " (" + kIps[kFeldo] +
                               "): " + c.line + "\n");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace lanvero::test
