// A large plant on a real network: 250 gateway hosts in network namespaces on one
// bridge, one lanvero-gwsim each. The fast read finds and reads every one of them,
// in this process and through `lanvero search`, also when the bridge loses
// datagrams, and leaves the table that the same plant gives on the simulated LAN.
// Prints how long the reads took.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "PlantLab.h"
#include "core/FastRead.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"
#include "sim/SimulatedLan.h"
#include "tests/support/MapOwner.h"
#include "tests/support/TableSnapshot.h"

namespace lanvero::e2e {
namespace {

constexpr int kGateways = 250;
constexpr int kLossPermille = 50;  // 5%, both directions: every datagram crosses the bridge
constexpr int kCliTimeoutMs = 30000;

#ifndef LANVERO_E2E_CLI
#error "LANVERO_E2E_CLI must name the lanvero command line"
#endif

using Owner = test::MapOwner;

std::vector<std::string> Sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// What the fast read gives for the same plant on the simulated LAN.
std::vector<std::string> SimulatedTable(const PlantLab& lab) {
    VirtualClock clock;
    UseClock(&clock);
    std::vector<std::string> rows;
    {
        sim::SimulatedLan lan(clock, PostToUiThread, lab.AsSimulatedLan());
        UseNetwork(&lan);
        Owner owner;
        owner.BuildAdapterBroadcastList();
        FastRead(owner).Run(owner.BroadcastSetting(), owner.AdapterBroadcasts());
        rows = Sorted(test::Snapshot(owner.Table()));
        PumpMessages();
        UseNetwork(nullptr);
    }
    UseClock(nullptr);
    return rows;
}

class Plant : public ::testing::Test {
protected:
    void SetUp() override {
        expected = SimulatedTable(lab);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(kGateways));
        const auto start = std::chrono::steady_clock::now();
        if (const Result<void> up = lab.Up(); !up) {
            if (up.error().Is(LabProblem::Unavailable)) GTEST_SKIP() << up.error().text;
            FAIL() << up.error().text;
        }
        std::cout << "plant of " << kGateways << " gateway hosts up in " << MsSince(start)
                  << " ms\n";
        owner.BuildAdapterBroadcastList();
    }

    void TearDown() override {
        PumpMessages();
        if (HasFailure()) std::cout << lab.Report();
        const auto start = std::chrono::steady_clock::now();
        const std::string problems = lab.Down();
        std::cout << "plant down in " << MsSince(start) << " ms\n";
        EXPECT_EQ(problems, "");
    }

    static long MsSince(std::chrono::steady_clock::time_point start) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
    }

    // Runs the fast read on the real network and prints how long it took.
    FastReadResult ReadPlant(const char* what) {
        const auto start = std::chrono::steady_clock::now();
        const FastReadResult r =
            FastRead(owner).Run(owner.BroadcastSetting(), owner.AdapterBroadcasts());
        const long ms = MsSince(start);
        std::cout << "fast read, " << what << ": " << r.complete << " of " << kGateways
                  << " gateways read completely in " << ms << " ms (" << r.requests << " requests, "
                  << r.retries << " of them again)\n";
        RecordProperty("fastReadMs", static_cast<int>(ms));
        return r;
    }

    // Each gateway took from the program, searches aside and a repeated request
    // counted once, exactly the read sequence.
    void ExpectReadSequenceOnEveryGateway() {
        for (int i = 0; i < kGateways; ++i) {
            const std::string host = PlantLab::HostName(i);
            const int family = lab.Gateway(i).family;
            std::vector<sim::Telegram> seen;
            for (const ReceivedDatagram& d : lab.Received(host)) {
                // The other family's broadcasts reach the simulator too, on its other port.
                if (d.sender != PlantLab::kPcAddress || d.port != FamilyPort(family)) continue;
                const sim::Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), family);
                if (t == sim::Telegram::Search) continue;
                if (seen.empty() || seen.back() != t) seen.push_back(t);
            }
            EXPECT_EQ(seen,
                      (std::vector<sim::Telegram>{sim::Telegram::Identity, sim::Telegram::Network,
                                                  sim::Telegram::Config}))
                << host;
        }
    }

    // `lanvero search --format json` from the program's host, with a profile of its
    // own and no display; prints how long it took from start to exit.
    void ExpectCommandLineReadsEveryGateway(const char* what) {
        const std::filesystem::path config =
            std::filesystem::temp_directory_path() / (lab.Name() + "-config");
        std::filesystem::create_directories(config);
        std::string output;
        const auto start = std::chrono::steady_clock::now();
        const int rc =
            RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                        "-u", "LANVERO_SIMLAN", "XDG_CONFIG_HOME=" + config.string(),
                        LANVERO_E2E_CLI, "search", "--format", "json"},
                       kCliTimeoutMs, &output);
        const long ms = MsSince(start);
        std::filesystem::remove_all(config);
        std::cout << "lanvero search, " << what << ": " << ms << " ms from start to exit\n";
        RecordProperty("lanveroSearchMs", static_cast<int>(ms));
        ASSERT_EQ(rc, 0) << output.substr(0, 2000);

        const QJsonArray gateways =
            QJsonDocument::fromJson(QByteArray::fromStdString(output)).array();
        ASSERT_EQ(gateways.size(), kGateways) << output.substr(0, 2000);
        std::map<std::string, int> portOfMac;
        for (const QJsonValue& value : gateways) {
            const QJsonObject g = value.toObject();
            EXPECT_EQ(g["state"].toString().toStdString(), "no-password")
                << g["mac"].toString().toStdString();
            portOfMac[g["mac"].toString().toStdString()] = g["port"].toInt();
        }
        for (int i = 0; i < kGateways; ++i) {
            const sim::GatewaySettings& g = lab.Gateway(i);
            const std::string mac = sim::SimGateway(g).MacText();
            EXPECT_EQ(portOfMac[mac], g.config.port) << mac;
        }
    }

    PlantLab lab{kGateways};
    Owner owner;
    std::vector<std::string> expected;
};

TEST_F(Plant, FastReadFindsAndReadsEveryGateway) {
    const FastReadResult r = ReadPlant("clean bridge");
    EXPECT_EQ(r.found, kGateways);
    EXPECT_EQ(r.complete, kGateways);
    // Arrival order differs from run to run; the rows do not.
    EXPECT_EQ(Sorted(test::Snapshot(owner.Table())), expected);
    ExpectReadSequenceOnEveryGateway();
    ExpectCommandLineReadsEveryGateway("clean bridge");
}

TEST_F(Plant, FastReadStillReadsEveryGatewayWhenTheBridgeLosesDatagrams) {
    const Result<void> lossy = lab.SetLoss(kLossPermille);
    ASSERT_TRUE(lossy) << lossy.error().text;
    const FastReadResult r = ReadPlant("5% of the datagrams lost");
    EXPECT_GT(r.retries, 0);  // the loss is real
    EXPECT_EQ(r.found, kGateways);
    EXPECT_EQ(r.complete, kGateways);
    EXPECT_EQ(Sorted(test::Snapshot(owner.Table())), expected);
    ExpectReadSequenceOnEveryGateway();
    ExpectCommandLineReadsEveryGateway("5% of the datagrams lost");
}

}  // namespace
}  // namespace lanvero::e2e
