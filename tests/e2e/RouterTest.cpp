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
        std::string error;
        bool skip = false;
        if (!lab.Up(error, skip)) {
            if (skip) GTEST_SKIP() << error;
            FAIL() << error;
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
    std::string error;
    ASSERT_TRUE(lab.Stranger(sim::SimGateway(stranger).BuildSearchReply(), error)) << error;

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

}  // namespace
}  // namespace lanvero::e2e
