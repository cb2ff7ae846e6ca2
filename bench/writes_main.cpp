// lanvero-bench-writes: how long the command line's writes take on the simulated
// LAN: `set --port` on a family-0 and on a family-1 gateway that take the write at
// once, and `apply` of 250 gateways with 5 % of the datagrams lost. The times are
// the virtual clock's (the waits and latencies as a real LAN has them, none of it
// slept), beside the real time the run took. Figures only, no targets.
#include <QCoreApplication>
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
            const std::vector<std::string>& args) {
    VirtualClock clock;
    const ScopedClock onClock(clock);
    sim::SimulatedLan lan(clock, PostToUiThread);
    lan.AddAdapter(Ip(10, 1, 0, 10), 0xFFFF0000u, 0);
    for (const auto& g : gateways) lan.AddGateway(g, 0);
    if (loss > 0) lan.SetLoss(loss, 14);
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
