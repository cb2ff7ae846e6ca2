// The exit status tells a script what happened: 2 for what the rules refuse
// before anything is written, 1 for what a gateway refused or failed (the table of
// refusals of `set` is in CommandsTest).
#include <set>

#include "tests/unit/cli/CliFixture.h"

namespace lanvero::test {
namespace {

class ExitStatus : public CliTest {};

TEST_F(ExitStatus, AModeTheEditionDoesNotOfferIsStatus2) {
    const CliRun run =
        Cli({"--edition", "eskarconfig", "set", kMacs[kArvel], "--mode", "tcp-server"});
    EXPECT_EQ(run.rc, 2) << run.err;
    EXPECT_TRUE(
        run.err.ends_with(": --mode: not offered for this gateway in edition eskarconfig\n"))
        << run.err;
    EXPECT_EQ(AllWrites(), 0u);
}

TEST_F(ExitStatus, ApplyIsStatus2OnlyWhenEveryGatewayNotSetWasRefusedByTheRules) {
    const std::string refused = File(
        "refused.csv", "mac,mode\n00-11-22-33-44-02,tcp-client\n00-11-22-33-44-01,udp-active\n");
    const std::string mixed = File("mixed.csv",
                                   "mac,mode\n00-11-22-33-44-02,tcp-client\n"
                                   "00-11-22-33-44-0A,udp-active\n");  // not listed: failed
    // One gateway after the other, and all at once.
    for (const std::vector<std::string>& read :
         {std::vector<std::string>{"--sequential"}, std::vector<std::string>{}}) {
        auto with = [&](const std::string& file) {
            std::vector<std::string> args = {"apply", file};
            args.insert(args.end(), read.begin(), read.end());
            return args;
        };
        const CliRun run = Cli(with(refused));
        EXPECT_EQ(run.rc, 2) << run.err;
        EXPECT_TRUE(run.out.ends_with("1 applied, 1 failed\n")) << run.out;
        EXPECT_EQ(Cli(with(mixed)).rc, 1);
    }
}

// The system refuses every send (as in a namespace without a route): every command
// that sends ends with status 3 and names where it could not send, never with an
// empty table and status 0.
TEST_F(ExitStatus, ASendTheSystemRefusesIsStatus3NamingTheDestination) {
    const std::string file = File("plant.csv", "mac,port\n00-11-22-33-44-01,5001\n");
    const std::vector<std::vector<std::string>> cases = {
        {"search", "--broadcast", "192.168.1.255"},
        {"search", "--broadcast", "192.168.1.255", "--sequential"},
        {"show", kMacs[kArvel], "--broadcast", "192.168.1.255"},
        {"set", kMacs[kArvel], "--port", "1", "--broadcast", "192.168.1.255"},
        {"export", (dir / "list.txt").string(), "--broadcast", "192.168.1.255"},
        {"apply", file, "--broadcast", "192.168.1.255"},
        {"reset-ip", kMacs[kOutside], "192.168.1.50"},
    };
    lan.FailSends(true, ENETUNREACH);
    for (const auto& args : cases) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, 3) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("lanvero: the network cannot be used: the system refused to send "
                               "to 192.168.1.255:30718 (Network is unreachable)\n"),
                  std::string::npos)
            << run.err;
    }
    lan.FailSends(false);
    EXPECT_EQ(Cli({"search"}).rc, 0);
}

// More gateways than the list holds, of both families: the list is cut at the row
// limit, the line saying so stays on standard error after the progress line is
// gone, search and export end with status 4, and no gateway beyond is read.
TEST_F(ExitStatus, AListCutAtTheRowLimitIsSaidInALineThatStaysAndIsStatus4) {
    lan.AddAdapter(Ip(10, 0, 0, 10), 0xFFFF0000u, 1);
    constexpr int kGateways = 1400;
    for (int i = 0; i < kGateways; ++i) {
        sim::GatewaySettings g =
            Gateway(i % 3 == 0 ? 1 : 0, Ip(10, 0, 1 + i / 250, 1 + i % 250), 0);
        g.mac = {0x02, 0x10, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
        g.mask = 0xFFFF0000u;
        lan.AddGateway(g, 1);
    }
    terminal = true;
    std::map<int, int> identities;  // identity requests each gateway had before
    const std::string cut =
        "lanvero: list cut at 1000 rows: more gateways answered, and those beyond were neither "
        "listed nor read\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"search", "--format", "csv"},
          std::vector<std::string>{"export", (dir / "list.txt").string()}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, 4) << args[0];
        const std::size_t lastClear = run.err.rfind("\r\x1b[K");
        ASSERT_NE(lastClear, std::string::npos) << run.err;
        EXPECT_NE(run.err.find(cut, lastClear), std::string::npos) << run.err.substr(lastClear);
        std::set<int> read;
        for (int g = 0; g < lan.GatewayCount(); ++g) {
            if (Gw(g).ReceivedCount(sim::Telegram::Identity) > identities[g]) read.insert(g);
            identities[g] = Gw(g).ReceivedCount(sim::Telegram::Identity);
        }
        EXPECT_LE(read.size(), 1000u) << args[0];
    }
    const std::string list = Read((dir / "list.txt").string());
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1001);  // with its header line
}

}  // namespace
}  // namespace lanvero::test
