// lanvero-bench-writes: how long the command line's writes take on the simulated
// LAN: `set --port` on a family-0 and on a family-1 gateway that take the write at
// once, `apply` of 30 gateways on a clean LAN and with 10 % of the datagrams lost
// (how much the healing of lost writes costs: the goal is within 3 times the clean
// apply, every gateway applied), and `apply` of 250 gateways with 5 % lost. The times are
// the virtual clock's (the waits and latencies as a real LAN has them, none of it
// slept), beside the real time the run took. Figures only, no targets.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"

namespace {

using namespace lanvero;

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

sim::GatewaySettings BenchGateway(int family, int index) {
    sim::GatewaySettings g;
    g.name = "bench" + std::to_string(index);
    g.family = family;
    g.typeCode = family == 0 ? 0x00000001 : 0x00030002;
    g.mac = {0x02,
             0xBE,
             0x0C,
             static_cast<uint8_t>(family),
             static_cast<uint8_t>(index >> 8),
             static_cast<uint8_t>(index)};
    g.ip = Ip(10, 1, 1 + index / 200, 1 + index % 200);
    g.mask = 0xFFFF0000u;
    g.firmwareMajor = 2;
    if (family == 0) g.oemText = std::string(OemIdentificationText());
    g.config.mode = 0;
    g.config.port = 10001;
    g.latencyMs = 2;
    return g;
}

struct Figures {
    int rc = -1;
    double virtualMs = 0;
    double realMs = 0;
    std::string lastLine;
};

// One command line run on its own LAN of `gateways`, under a virtual clock.
Figures Run(const std::vector<sim::GatewaySettings>& gateways, double loss,
            const std::vector<std::string>& args, uint32_t seed = 14) {
    VirtualClock clock;
    const ScopedClock onClock(clock);
    sim::SimulatedLan lan(clock, PostToUiThread);
    lan.AddAdapter(Ip(10, 1, 0, 10), 0xFFFF0000u, 0);
    for (const auto& g : gateways) lan.AddGateway(g, 0);
    if (loss > 0) lan.SetLoss(loss, seed);
    UseNetwork(&lan);

    std::ostringstream out, err;
    cli::Environment env;
    env.out = &out;
    env.err = &err;
    env.defaultLanguage = [] { return Language::English; };
    Figures f;
    const int64_t virtualStart = clock.NowMs();
    const auto realStart = std::chrono::steady_clock::now();
    f.rc = cli::RunCommandLine(args, env);
    f.realMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - realStart)
            .count();
    f.virtualMs = static_cast<double>(clock.NowMs() - virtualStart);
    PumpMessages();
    UseNetwork(nullptr);
    // The result or summary, else what went wrong.
    std::istringstream lines(!out.str().empty() ? out.str() : err.str());
    for (std::string line; std::getline(lines, line);) f.lastLine = line;
    return f;
}

std::string MacOf(const sim::GatewaySettings& g) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", g.mac[0], g.mac[1], g.mac[2],
                  g.mac[3], g.mac[4], g.mac[5]);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    std::printf("Writes of the command line on the simulated LAN (virtual clock)\n\n");
    std::printf("%-34s %6s %14s %10s  %s\n", "command", "status", "virtual ms", "real ms",
                "last line");
    for (int family : {0, 1}) {
        const sim::GatewaySettings g = BenchGateway(family, 1 + family);
        const Figures f =
            Run({g}, 0,
                {"set", MacOf(g), "--port", "5000", "--no-journal", "--broadcast", "10.1.255.255"});
        const std::string what = "set --port, family " + std::to_string(family);
        std::printf("%-34s %6d %14.0f %10.1f  %s\n", what.c_str(), f.rc, f.virtualMs, f.realMs,
                    f.lastLine.c_str());
    }

    // 30 gateways, clean and at 10 % loss: the ratio is what a lost write costs.
    {
        std::vector<sim::GatewaySettings> thirty;
        std::string rows = "mac,port\n";
        for (int i = 0; i < 30; ++i) {
            thirty.push_back(BenchGateway(i % 2, 300 + i));
            rows += MacOf(thirty.back()) + ",5000\n";
        }
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("lanvero-bench-writes-30-" + std::to_string(QCoreApplication::applicationPid()) +
             ".csv");
        std::ofstream(path) << rows;
        const std::vector<std::string> args = {"apply", path.string(), "--no-journal",
                                               "--broadcast", "10.1.255.255"};
        const Figures clean = Run(thirty, 0, args);
        std::printf("%-34s %6d %14.0f %10.1f  %s\n", "apply, 30 gateways, clean", clean.rc,
                    clean.virtualMs, clean.realMs, clean.lastLine.c_str());
        // Loss is a draw: ten seeds, each its own run; the slowest and the mean.
        double worst = 0;
        double sum = 0;
        int allApplied = 0;
        std::string each;
        constexpr int kSeeds = 10;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            const Figures f = Run(thirty, 0.10, args, seed);
            worst = std::max(worst, f.virtualMs);
            sum += f.virtualMs;
            if (f.rc == 0 && f.lastLine == "30 applied, 0 failed") ++allApplied;
            each += " " + std::to_string(static_cast<int>(f.virtualMs));
        }
        std::printf(
            "%-34s %6s %14.0f %10s  worst %.0f ms = %.2f x clean, mean %.2f x; "
            "every gateway applied in %d of %d runs\n",
            "apply, 30 gateways, 10 % loss", "", sum / kSeeds, "", worst, worst / clean.virtualMs,
            sum / kSeeds / clean.virtualMs, allApplied, kSeeds);
        std::printf("%-34s each seed's virtual ms:%s\n", "", each.c_str());
        std::filesystem::remove(path);
    }

    constexpr int kGateways = 250;
    constexpr double kLoss = 0.05;
    std::vector<sim::GatewaySettings> plant;
    std::string csv = "mac,port\n";
    for (int i = 0; i < kGateways; ++i) {
        plant.push_back(BenchGateway(i % 2, i));
        csv += MacOf(plant.back()) + ",5000\n";
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("lanvero-bench-writes-" + std::to_string(QCoreApplication::applicationPid()) + ".csv");
    std::ofstream(file) << csv;
    const Figures f =
        Run(plant, kLoss, {"apply", file.string(), "--no-journal", "--broadcast", "10.1.255.255"});
    std::filesystem::remove(file);
    std::printf("%-34s %6d %14.0f %10.1f  %s\n", "apply, 250 gateways, 5 % loss", f.rc, f.virtualMs,
                f.realMs, f.lastLine.c_str());
    return 0;
}
