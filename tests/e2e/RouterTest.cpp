// The real `lanvero` across a router (routerlab.sh): gateways of both families in a
// subnet no broadcast reaches are listed, fully read, set and applied by --targets;
// a stranger's search reply from an address not asked changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "RouterLab.h"
#include "cli/Json.h"
#include "platform/UiThread.h"
#include "sim/GatewayModel.h"

namespace lanvero::e2e {
namespace {

constexpr int kCommandTimeoutMs = 60000;

class AcrossARouter : public ::testing::Test {
protected:
    void SetUp() override {
        if (const Result<void> up = lab.Up(); !up) {
            if (up.error().Is(LabProblem::Unavailable)) GTEST_SKIP() << up.error().text;
            FAIL() << up.error().text;
        }
        dir = std::filesystem::temp_directory_path() / (lab.Name() + "-cli");
        std::filesystem::create_directories(dir / "config");
    }
    void TearDown() override {
        PumpMessages();
        if (HasFailure()) std::cout << "Telegrams the gateways received:\n" << lab.Report();
        EXPECT_EQ(lab.Down(), "");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // lanvero in the program's host, with an empty profile and no display.
    CliRun Lanvero(const std::vector<std::string>& args) {
        return RunLanvero(dir, args, kCommandTimeoutMs);
    }

    // search --format json, by MAC address.
    std::map<std::string, cli::JsonValue> Search(const std::vector<std::string>& extra) {
        return SearchByMac(dir, extra, kCommandTimeoutMs);
    }

    RouterLab lab;
    std::filesystem::path dir;
};

TEST_F(AcrossARouter, TargetsListAndFullyReadGatewaysOfBothFamiliesAndNoStranger) {
    // The broadcast reaches the program's own subnet only.
    auto found = Search({});
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.count(RouterLab::kMacL0));

    // A stranger behind the router answers a search nobody sent it.
    sim::GatewaySettings stranger;
    stranger.family = 0;
    sim::ParseMacText("00-20-4A-05-00-32", stranger.mac);
    const Result<void> sent = lab.Stranger(sim::SimGateway(stranger).BuildSearchReply());
    ASSERT_TRUE(sent) << sent.error().text;

    found = Search({"--targets", RouterLab::kRange});
    ASSERT_EQ(found.size(), 3u);
    for (const auto& [mac, family, ip] : {std::tuple{RouterLab::kMacR0, 0, RouterLab::kR0},
                                          std::tuple{RouterLab::kMacR1, 1, RouterLab::kR1}}) {
        ASSERT_TRUE(found.count(mac)) << mac;
        const cli::JsonValue& g = found[mac];
        EXPECT_EQ(g.Find("family")->Integer(), family);
        EXPECT_EQ(g.Find("ip")->text, ip);
        EXPECT_EQ(g.Find("state")->text, "no-password") << mac;  // every read answered
        EXPECT_EQ(g.Find("defaultGateway")->text, "10.79.5.1");
        EXPECT_EQ(g.Find("baud")->Integer(), 9600);
    }
    EXPECT_FALSE(found.count("00-20-4A-05-00-32"));
    // It does reach the program: without targets every sender counts, as in the window.
    EXPECT_TRUE(Search({}).count("00-20-4A-05-00-32"));

    // One gateway by its address, asked at once.
    const CliRun show = Lanvero({"show", RouterLab::kR1, "--format", "json"});
    EXPECT_EQ(show.rc, 0) << show.err;
    EXPECT_NE(show.out.find(RouterLab::kMacR1), std::string::npos);
}

TEST_F(AcrossARouter, SetAndApplyChangeAndVerifyAGatewayThere) {
    const CliRun set =
        Lanvero({"set", RouterLab::kMacR1, "--port", "20003", "--targets", RouterLab::kRange});
    EXPECT_EQ(set.rc, 0) << set.out << set.err;
    EXPECT_NE(set.out.find("set and verified"), std::string::npos) << set.out;

    const std::string plan = (dir / "plan.csv").string();
    std::ofstream(plan) << "mac,port\r\n" << RouterLab::kMacR0 << ",20002\r\n";
    const CliRun apply = Lanvero({"apply", plan, "--targets", RouterLab::kRange});
    EXPECT_EQ(apply.rc, 0) << apply.out << apply.err;
    EXPECT_NE(apply.out.find("1 applied, 0 failed"), std::string::npos) << apply.out;

    auto found = Search({"--targets", RouterLab::kRange, "--no-broadcast"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[RouterLab::kMacR0].Find("port")->Integer(), 20002);
    EXPECT_EQ(found[RouterLab::kMacR1].Find("port")->Integer(), 20003);
}

// The plant behind the router swept as a whole /20 with the default options: its
// gateways sit more than a search window's worth of requests into the range, and are
// listed and fully read all the same.
TEST_F(AcrossARouter, AWholeSlash20IsSweptWithTheDefaultWindow) {
    const CliRun run =
        Lanvero({"search", "--targets", "10.79.0.0/20", "--no-broadcast", "--format", "json"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.err, "");
    cli::JsonError error;
    const auto json = cli::ParseJson(run.out, error);
    ASSERT_TRUE(json) << error.what << run.out;
    std::map<std::string, std::string> state;
    for (const cli::JsonValue& g : json->items) state[g.Find("mac")->text] = g.Find("state")->text;
    EXPECT_EQ(state[RouterLab::kMacR0], "no-password") << run.out;
    EXPECT_EQ(state[RouterLab::kMacR1], "no-password") << run.out;

    // show by MAC: the search reply names every gateway, so only its own is read.
    const auto before = [&] {
        std::map<std::string, std::size_t> n;
        for (const char* host : {"r0", "r1", "l0"}) n[host] = lab.Received(host).size();
        return n;
    }();
    const CliRun show = Lanvero({"show", RouterLab::kMacR1, "--targets", RouterLab::kRange});
    EXPECT_EQ(show.rc, 0) << show.err;
    std::map<std::string, std::size_t> received;
    for (const char* host : {"r0", "r1", "l0"})
        received[host] = lab.Received(host).size() - before.at(host);
    std::cout << "show " << RouterLab::kMacR1 << ": datagrams received by r0 " << received["r0"]
              << ", r1 " << received["r1"] << ", l0 " << received["l0"] << "\n";
    EXPECT_GE(received["r1"], 4u);  // the search, identity, network and configuration
    // The others only search requests.
    for (const char* host : {"r0", "l0"}) {
        const std::vector<ReceivedDatagram> all = lab.Received(host);
        for (std::size_t k = before.at(host); k < all.size(); ++k)
            EXPECT_EQ(all[k].bytes.size(), 4u) << host;  // a search request, nothing else
    }
}

}  // namespace
}  // namespace lanvero::e2e
