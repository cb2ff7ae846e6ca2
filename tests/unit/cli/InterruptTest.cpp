// SIGINT, SIGTERM and SIGHUP while the command line writes: the telegram in flight
// is finished, none starts after it, every gateway says how far it got, the
// summary still comes and the status is 128 + the signal. The signal is raised in
// this process from the virtual clock, as soon as the LAN has carried a telegram.
#include <signal.h>

#include <csignal>

#include "cli/Interrupt.h"
#include "tests/unit/cli/CliFixture.h"

namespace lanvero::test {
namespace {

using Telegrams = std::vector<sim::Telegram>;
constexpr auto kConfigWrite = sim::Telegram::ConfigWrite;
constexpr auto kIpSetup = sim::Telegram::IpSetup;

class Interrupt : public CliTest {
protected:
    // Raises `signo` once, at the first sleep after a gateway received `telegram`.
    void RaiseAfter(sim::Telegram telegram, int signo) {
        clock.AddSleepListener([this, telegram, signo] {
            if (raised_ || !armed_) return;
            for (const auto& d : lan.GatewayLog()) {
                if (sim::Classify(d.bytes.data(), d.bytes.size(), Gw(d.gateway).Family()) ==
                    telegram) {
                    raised_ = true;
                    std::raise(signo);
                    return;
                }
            }
        });
    }
    CliRun Run(const std::vector<std::string>& args) {
        armed_ = true;
        raised_ = false;
        CliRun run = Cli(args);
        armed_ = false;
        EXPECT_TRUE(raised_);
        return run;
    }
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    bool armed_ = false;
    bool raised_ = false;
};

TEST_F(Interrupt, SetFinishesTheTelegramInFlightAndSendsNoMore) {
    RaiseAfter(kIpSetup, SIGTERM);
    const CliRun run = Run({"set", kMacs[kArvel], "--ip", "192.168.1.40", "--port", "5001"});
    EXPECT_EQ(run.rc, 143);
    EXPECT_EQ(Writes(kArvel), Telegrams{kIpSetup});
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "lanvero: 00-11-22-33-44-01 (192.168.1.20): interrupted after "
                                  "IP-SETUP: the rest was not sent",
                                  "lanvero: stopped by SIGTERM"}));
    // The journal says so too.
    const std::string journal = Read((dir / "state" / "lanvero" / "journal.jsonl").string());
    EXPECT_NE(journal.find("\"sent\":[\"ip-setup\"],\"outcome\":\"interrupted\""),
              std::string::npos)
        << journal;
}

TEST_F(Interrupt, ApplyReportsEveryGatewayAndStillGivesItsSummary) {
    const std::string file = File("plant.csv",
                                  "mac,port\n00-11-22-33-44-01,5001\n00-11-22-33-44-02,5002\n"
                                  "00-11-22-33-44-04,5004\n");
    RaiseAfter(kConfigWrite, SIGINT);
    const CliRun run = Run({"apply", file, "--sequential"});
    EXPECT_EQ(run.rc, 130);
    // The first gateway's write was in flight: done, but no longer read back.
    EXPECT_EQ(Writes(kArvel), Telegrams{kConfigWrite});
    EXPECT_EQ(Writes(kFeldo), Telegrams{});
    EXPECT_EQ(Writes(kDhcp), Telegrams{});
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  file + ":2: 00-11-22-33-44-01 (192.168.1.20): set (not read back)",
                  "1 applied, 2 failed"}));
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "lanvero: " + file +
                                      ":3: 00-11-22-33-44-02 (192.168.1.21): interrupted: "
                                      "nothing sent",
                                  "lanvero: " + file +
                                      ":4: 00-11-22-33-44-04 (192.168.1.23, DHCP): interrupted: "
                                      "nothing sent",
                                  "lanvero: stopped by SIGINT"}));
}

TEST_F(Interrupt, ApplyAtOnceEndsWithTheSignalsStatus) {
    const std::string file =
        File("plant.csv", "mac,port\n00-11-22-33-44-01,5001\n00-11-22-33-44-02,5002\n");
    RaiseAfter(kConfigWrite, SIGHUP);
    const CliRun run = Run({"apply", file});
    EXPECT_EQ(run.rc, 129);
    // Both writes went out together; neither is read back.
    EXPECT_EQ(Writes(kArvel), Telegrams{kConfigWrite});
    EXPECT_EQ(Writes(kFeldo), Telegrams{kConfigWrite});
    EXPECT_TRUE(run.out.ends_with("2 applied, 0 failed\n")) << run.out;
    EXPECT_TRUE(run.err.ends_with("lanvero: stopped by SIGHUP\n")) << run.err;
}

TEST_F(Interrupt, ResetIpSendsItsTelegramButDoesNotSearchAfterIt) {
    RaiseAfter(kIpSetup, SIGINT);
    const std::size_t before = lan.HostLog().size();
    const CliRun run = Run({"reset-ip", kMacs[kOutside], "192.168.1.50"});
    EXPECT_EQ(run.rc, 130);
    // The plant is read before the reset is sent; nothing but IP-SETUPs after it.
    std::size_t first = before;
    while (first < lan.HostLog().size() &&
           !sim::IsIpSetup(lan.HostLog()[first].bytes.data(), lan.HostLog()[first].bytes.size()))
        ++first;
    ASSERT_LT(first, lan.HostLog().size());
    for (std::size_t i = first; i < lan.HostLog().size(); ++i)
        EXPECT_TRUE(sim::IsIpSetup(lan.HostLog()[i].bytes.data(), lan.HostLog()[i].bytes.size()));
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                  "lanvero: 00-11-22-33-44-09: IP-SETUP sent, interrupted: the "
                                  "new address was not checked",
                                  "lanvero: stopped by SIGINT"}));
}

volatile sig_atomic_t g_marked = 0;
void Mark(int signo) { g_marked = signo; }

// A scope puts back every disposition it found when it ends, handler, mask and flags,
// a scope inside another too; inside, the first signal only asks the run to stop.
TEST(InterruptScope, PutsBackTheHandlersItFound) {
    constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction saved[3];
    struct sigaction mine {};
    mine.sa_handler = Mark;
    ::sigemptyset(&mine.sa_mask);
    ::sigaddset(&mine.sa_mask, SIGUSR1);
    mine.sa_flags = SA_NODEFER;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &mine, &saved[i]);
    auto handler = [](int signo) {
        struct sigaction now {};
        ::sigaction(signo, nullptr, &now);
        return now;
    };
    cli::ClearInterrupt();
    {
        cli::InterruptScope outer;
        { cli::InterruptScope inner; }
        for (int signo : kSignals) EXPECT_NE(handler(signo).sa_handler, Mark) << signo;
        std::raise(SIGHUP);
        EXPECT_EQ(cli::InterruptSignal(), SIGHUP);
        EXPECT_EQ(g_marked, 0);
    }
    cli::ClearInterrupt();
    for (int signo : kSignals) {
        const struct sigaction now = handler(signo);
        EXPECT_EQ(now.sa_handler, Mark) << signo;
        EXPECT_EQ(now.sa_flags & SA_NODEFER, SA_NODEFER) << signo;
        EXPECT_EQ(::sigismember(&now.sa_mask, SIGUSR1), 1) << signo;
        if (now.sa_handler != Mark) continue;  // raising it would end the test program
        g_marked = 0;
        std::raise(signo);
        EXPECT_EQ(g_marked, signo);
        EXPECT_FALSE(cli::Interrupted());
    }
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &saved[i], nullptr);
}

// The IP-SETUP's 8 s wait has no reply to wait for: a signal in it ends the run
// within a second, the gateway reported as partly done.
TEST_F(Interrupt, ASignalInTheIpSetupsWaitEndsWithinASecond) {
    int64_t raisedAt = -1;
    clock.AddSleepListener([this, &raisedAt] {
        if (raisedAt < 0 && raised_) raisedAt = clock.NowMs();
    });
    RaiseAfter(kIpSetup, SIGTERM);
    const CliRun run = Run({"set", kMacs[kArvel], "--ip", "192.168.1.40", "--port", "5001"});
    EXPECT_EQ(run.rc, 143);
    ASSERT_GE(raisedAt, 0);
    EXPECT_LT(clock.NowMs() - raisedAt, 1000);
    EXPECT_EQ(Writes(kArvel), Telegrams{kIpSetup});
    EXPECT_EQ(Lines(run.err)[0],
              "lanvero: 00-11-22-33-44-01 (192.168.1.20): interrupted after IP-SETUP: the rest "
              "was not sent");
}

}  // namespace
}  // namespace lanvero::test
