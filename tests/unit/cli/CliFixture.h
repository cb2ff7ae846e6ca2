#pragma once
// The command line run in-process on a simulated LAN under the virtual clock, its
// standard output and error captured. The LAN: one adapter 192.168.1.10/24 and
// gateways of both families in the states a plant has.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"
#include "tests/support/SimGateway.h"

namespace lanvero::test {

// The gateways of the LAN, by index.
enum LanGateway : int {
    kArvel = 0,    // family 0, all modes, serial settings
    kFeldo = 1,    // family 1, TCP-Server or UDP active, serial gateway
    kLocked = 2,   // family 0, Eskar (UDP active only), locked with kLockPassword
    kDhcp = 3,     // family 0, Dorval on DHCP
    kUnknown = 4,  // family 0, a type the catalogue lacks
    kOutside = 5,  // family 0, outside the adapter's subnet: not found by the search
};
inline const char* const kMacs[] = {"00-11-22-33-44-01", "00-11-22-33-44-02", "00-11-22-33-44-03",
                                    "00-11-22-33-44-04", "00-11-22-33-44-05", "00-11-22-33-44-09"};
inline const char* const kIps[] = {"192.168.1.20", "192.168.1.21", "192.168.1.22",
                                   "192.168.1.23", "192.168.1.24", "10.9.9.9"};
constexpr const char* kLockPassword = "secret";

inline sim::GatewaySettings LanGatewaySettings(int index) {
    const uint32_t types[] = {0x00000001, 0x00030002, 0x00030001,
                              0x00010001, 0x00000002, 0x00000001};
    sim::GatewaySettings s =
        Gateway(index == kFeldo ? 1 : 0, ParseDottedIPv4(kIps[index]), 0, types[index]);
    s.name = "gw" + std::to_string(index);
    sim::ParseMacText(kMacs[index], s.mac);
    s.dhcp = index == kDhcp;
    s.config.mode = index == kDhcp ? 0 : 2;
    s.config.port = static_cast<uint16_t>(10001 + index);
    return s;
}

struct CliRun {
    int rc = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    CliTest() {
        UseClock(&clock);
        UseNetwork(&lan);
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        for (int i = 0; i <= kOutside; ++i) lan.AddGateway(LanGatewaySettings(i), 0);
        lan.Gateway(kLocked).LockWithPassword(kLockPassword);
        dir = std::filesystem::temp_directory_path() /
              ("lanvero-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The write journal goes to the test's folder.
        variables["XDG_STATE_HOME"] = (dir / "state").string();
    }
    ~CliTest() override {
        PumpMessages();
        UseNetwork(nullptr);
        UseClock(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    CliRun Cli(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        cli::Environment env;
        env.out = &out;
        env.err = &err;
        env.errIsTerminal = terminal;
        env.outColumns = columns;
        env.getenv = [this](const std::string& name) -> std::optional<std::string> {
            auto it = variables.find(name);
            if (it == variables.end()) return std::nullopt;
            return it->second;
        };
        env.readProfile = [this](int edition, const std::string& name) {
            profileReads.push_back(std::to_string(edition) + " " + name);
            return profile;
        };
        env.defaultLanguage = [] { return Language::English; };
        env.version = "9.9.9";
        env.interrupted = interrupted;
        CliRun run;
        run.rc = cli::RunCommandLine(args, env);
        PumpMessages();
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // The writes a gateway received, by kind, in order.
    std::vector<sim::Telegram> Writes(int gateway) const {
        std::vector<sim::Telegram> kinds;
        for (const auto& d : lan.GatewayLog()) {
            if (d.gateway != gateway) continue;
            const sim::Telegram t =
                sim::Classify(d.bytes.data(), d.bytes.size(), Gw(gateway).Family());
            if (t == sim::Telegram::ConfigWrite || t == sim::Telegram::OemWrite ||
                t == sim::Telegram::IpSetup || t == sim::Telegram::NetworkUpdate)
                kinds.push_back(t);
        }
        return kinds;
    }
    std::size_t AllWrites() const {
        std::size_t n = 0;
        for (int i = 0; i <= kOutside; ++i) n += Writes(i).size();
        return n;
    }
    const sim::SimGateway& Gw(int index) const {
        return const_cast<sim::SimulatedLan&>(lan).Gateway(index);
    }

    std::string File(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    VirtualClock clock;
    sim::SimulatedLan lan{clock, PostToUiThread};
    ProfileValues profile;
    std::vector<std::string> profileReads;
    std::map<std::string, std::string> variables;
    bool terminal = false;
    std::function<bool()> interrupted;  // watch's end
    std::size_t columns = 0;            // standard output's terminal width; 0: no terminal
    std::filesystem::path dir;
};

}  // namespace lanvero::test
