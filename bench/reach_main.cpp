// lanvero-bench-reach: the command line on the simulated LAN in real time: `show`
// by MAC and by address with a gateway elsewhere that answers after 900 ms, a /24
// of --targets with 250 gateways read, `show` of one gateway among 1000 beside the
// floor (the same command with that gateway alone), and what `watch` costs in CPU
// per minute.
// Prints the figures beside their goals.
//
//   lanvero-bench-reach [--watch-seconds N]   (watch runs 30 s unless told)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// Packs four octets with the first in the top byte: Ip(192, 168, 20, 1) is 0xC0A81401. Nothing is
// masked, so an octet above 255 would spill into the one before it; callers keep each sum such as
// 10 + i in range.
constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

constexpr int kLocalGateways = 10;
constexpr int kReplyLatencyMs = 10;  // a target answering its four requests in about 40 ms
// Longer than both `show` goals, so a `show` that waited for this gateway's answer would miss
// them.
constexpr int kSlowLatencyMs = 900;
constexpr int kTargetGateways = 250;
constexpr double kShowMacGoalMs = 300, kShowIpGoalMs = 150, kTargetsGoalMs = 1500;
constexpr double kWatchGoalPercent = 1.0;
// One gateway among many: quick replies, so that the floor is the program's own time.
constexpr int kCrowd = 1000;
constexpr int kQuickLatencyMs = 1;
constexpr int kRounds = 3;  // the best of three, for a figure that is not a scheduler's
// Used twice: as the whole allowance for the in-process `show` by address, and as the allowance
// over the floor when the program is started as a process.
constexpr double kShowIpIdleGoalMs = 10;

// A steady clock, so a change of the system time during a run can't bend a figure. Only
// differences between two calls mean anything.
double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// CPU time of all threads of this process. The simulated LAN runs in the same process, so its work
// is counted along with the command's.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

sim::GatewaySettings Gateway(int family, uint32_t ip, int index, int latencyMs) {
    sim::GatewaySettings g;
    g.name = "bench" + std::to_string(index);
    g.family = family;
    g.typeCode = family == 0 ? 0x00000001u : 0x01100100u;
    // The index fills the last two bytes, high byte first: 7 gives 02-4C-56-BE-00-07 and 1000
    // gives 02-4C-56-BE-03-E8. Gateways on one LAN need different indexes below 65536, or their
    // MACs collide.
    g.mac = {0x02, 0x4C, 0x56, 0xBE, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    g.ip = ip;
    g.mask = 0xFFFFFF00u;
    if (family == 0) g.oemText = std::string(OemIdentificationText());
    g.config.port = 10001;
    g.latencyMs = latencyMs;
    return g;
}

// The LAN of the program's subnet: quick gateways and, when asked, one slow one.
void LocalPlant(sim::SimulatedLan& lan, bool slowOne) {
    lan.AddAdapter(Ip(192, 168, 20, 1), 0xFFFFFF00u, 0);
    for (int i = 0; i < kLocalGateways; ++i)
        lan.AddGateway(Gateway(i % 2, Ip(192, 168, 20, 10 + i), i, kReplyLatencyMs), 0);
    // Takes the first index after the loop's 0 to 9, so its MAC is its own, and .99 lies clear of
    // .10 to .19.
    if (slowOne)
        lan.AddGateway(Gateway(0, Ip(192, 168, 20, 99), kLocalGateways, kSlowLatencyMs), 0);
}

struct Run {
    int rc = -1;
    double wallMs = 0;
    double cpuMs = 0;
    std::string out;
};

// Runs one command in this process on whichever network is installed, and takes the time around
// RunCommandLine alone. `interrupted` is left empty for commands that end by themselves; `watch`
// needs one that turns true.
Run Lanvero(const std::vector<std::string>& args, std::function<bool()> interrupted = {}) {
    std::ostringstream out, err;
    cli::Environment env;
    env.out = &out;
    env.err = &err;
    // An empty profile and a fixed language keep the settings of the machine out of the figures.
    env.readProfile = [](int, const std::string&) { return ProfileValues{}; };
    env.defaultLanguage = [] { return Language::English; };
    env.interrupted = std::move(interrupted);
    Run run;
    const double cpu = ProcessCpuMs();
    const double start = WallMs();
    run.rc = cli::RunCommandLine(args, env);
    run.wallMs = WallMs() - start;
    run.cpuMs = ProcessCpuMs() - cpu;
    // Pumped after both clocks are read, so it adds nothing to the figures, and while the caller's
    // LAN still exists.
    PumpMessages();
    run.out = out.str();
    if (run.rc != 0) std::fprintf(stderr, "lanvero exited %d: %s", run.rc, err.str().c_str());
    return run;
}

// Resumes one character past the start of each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int watchSeconds = 30;
    // Stops one short of the end so that argv[i + 1] exists; the option given last without a value
    // is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--watch-seconds") == 0) watchSeconds = std::atoi(argv[i + 1]);
    }
    // atoi gives 0 for text that is no number, which becomes one second here.
    if (watchSeconds < 1) watchSeconds = 1;
    UseClock(nullptr);  // real time throughout
    // Gathers the verdicts of all sections: a single miss keeps it false to the end and decides
    // the exit status.
    bool met = true;

    std::printf("One gateway, fast (simulated LAN, real clock): %d gateways answering in %d ms\n",
                kLocalGateways, kReplyLatencyMs);
    std::printf("per reply, one more in %d ms\n\n", kSlowLatencyMs);
    std::printf("%-34s %10s %8s %8s\n", "command", "ms", "goal", "");
    {
        // Each section builds a LAN of its own and uninstalls it with UseNetwork(nullptr) before
        // the block destroys it, so the installed pointer never outlives its LAN.
        sim::SimulatedLan lan(ActiveClock(), PostToUiThread);
        LocalPlant(lan, true);
        UseNetwork(&lan);
        struct Case {
            const char* label;
            std::vector<std::string> args;
            // 0 means no goal: the row shows "-" and leaves the overall verdict alone.
            double goalMs;
        };
        const Case cases[] = {
            {"show 02-4C-56-BE-00-03", {"show", "02-4C-56-BE-00-03"}, kShowMacGoalMs},
            {"show 192.168.20.13", {"show", "192.168.20.13"}, kShowIpGoalMs},
            {"search (the whole plant)", {"search"}, 0},
        };
        for (const Case& c : cases) {
            const Run run = Lanvero(c.args);
            const bool ok = run.rc == 0 && (c.goalMs == 0 || run.wallMs <= c.goalMs);
            if (c.goalMs > 0) met = met && ok;
            std::printf("%-34s %10.1f %8s %8s\n", c.label, run.wallMs,
                        c.goalMs > 0 ? std::to_string(static_cast<int>(c.goalMs)).c_str() : "-",
                        c.goalMs > 0 ? Verdict(ok) : "");
        }
        UseNetwork(nullptr);
    }

    // One gateway at the floor: show reads only its gateway, however many answer the
    // search. The floor is the same show with that gateway alone on the LAN.
    std::printf("\nOne gateway among %d (replies in %d ms), beside the floor: the same\n", kCrowd,
                kQuickLatencyMs);
    std::printf("command with that gateway alone on the LAN, measured in this run\n\n");
    std::printf("%-34s %10s %10s %10s %8s\n", "command", "ms", "floor ms", "goal", "");
    {
        // Both name the same gateway, the one `plant` adds with index 7 at 192.168.20.17.
        const std::string mac = "02-4C-56-BE-00-07";
        const std::string ip = "192.168.20.17";
        // A /21: room for the crowd in one broadcast domain.
        auto plant = [](sim::SimulatedLan& lan, int gateways) {
            constexpr uint32_t kMask = 0xFFFFF800u;
            lan.AddAdapter(Ip(192, 168, 20, 1), kMask, 0);
            auto add = [&lan](int family, uint32_t address, int index) {
                sim::GatewaySettings g = Gateway(family, address, index, kQuickLatencyMs);
                // Gateway() sets a /24; the mask has to match the adapter's /21.
                g.mask = kMask;
                lan.AddGateway(g, 0);
            };
            add(0, Ip(192, 168, 20, 17), 7);
            for (int i = 0; i + 1 < gateways; ++i)
                add(i % 2, Ip(192, 168, 16 + i / 250, 1 + i % 250), 1000 + i);
        };
        // Returns the fastest of kRounds runs, each on a newly built LAN so that no round inherits
        // state from the one before. A single failed round gives -1, which callers must test for.
        auto best = [](int gateways, const std::vector<std::string>& args, auto& plantOf) {
            double fastest = 1e9;
            for (int round = 0; round < kRounds; ++round) {
                sim::SimulatedLan lan(ActiveClock(), PostToUiThread);
                plantOf(lan, gateways);
                UseNetwork(&lan);
                const Run run = Lanvero(args);
                // Comes before the return below, which would otherwise leave a destroyed LAN
                // installed.
                UseNetwork(nullptr);
                if (run.rc != 0) return -1.0;
                fastest = std::min(fastest, run.wallMs);
            }
            return fastest;
        };
        const double floorMac = best(1, {"show", mac}, plant);
        const double crowdMac = best(kCrowd, {"show", mac}, plant);
        // The tests above 0 keep a failed run's -1 from passing as a very quick one. With a floor
        // of 4 ms the crowd may take up to 12 ms.
        const bool macOk = floorMac > 0 && crowdMac > 0 && crowdMac <= 3 * floorMac;
        met = met && macOk;
        std::printf("%-34s %10.1f %10.1f %10s %8s\n", ("show " + mac).c_str(), crowdMac, floorMac,
                    "3 x floor", Verdict(macOk));
        const double floorIp = best(1, {"show", ip}, plant);
        const double idleIp = best(1, {"show", ip, "--no-broadcast"}, plant);
        const double crowdIp = best(kCrowd, {"show", ip}, plant);
        // Only the run with --no-broadcast is held to the goal; the broadcasting run stands beside
        // it as the floor figure.
        const bool ipOk = idleIp > 0 && idleIp <= kShowIpIdleGoalMs;
        met = met && ipOk;
        std::printf("%-34s %10.1f %10.1f %10.0f %8s\n", ("show " + ip + " (idle LAN)").c_str(),
                    idleIp, floorIp, kShowIpIdleGoalMs, Verdict(ipOk));
        // For information only: no goal, and no effect on the verdict.
        std::printf("%-34s %10.1f %10.1f %10s\n", ("show " + ip).c_str(), crowdIp, floorIp, "-");
    }

#ifdef LANVERO_CLI_PATH
    // From the process's start: the program itself on an idle simulated LAN, beside
    // the floor of starting it at all (--version).
    {
        // The process id in the name keeps two benches running at once from sharing a file.
        const std::string lanFile =
            "/tmp/lanvero-bench-reach-" + std::to_string(::getpid()) + ".json";
        {
            std::FILE* f = std::fopen(lanFile.c_str(), "w");
            if (f) {
                std::fprintf(
                    f,
                    "{\"adapters\": [{\"address\": \"192.168.20.1\", \"mask\": "
                    "\"255.255.255.0\"}], \"gateways\": [{\"family\": 0, \"type\": "
                    "\"0x00000001\", \"mac\": \"02-4C-56-BE-00-07\", \"ip\": "
                    "\"192.168.20.17\", \"mask\": \"255.255.255.0\", \"latencyMs\": %d}]}\n",
                    kQuickLatencyMs);
                std::fclose(f);
            }
        }
        auto process = [&lanFile](const std::vector<std::string>& args) {
            double fastest = 1e9;
            for (int round = 0; round < kRounds; ++round) {
                std::vector<char*> argv;
                std::string program = LANVERO_CLI_PATH;
                // These pointers reach into `program` and `copy`, which must stay alive and
                // unchanged until execv.
                argv.push_back(program.data());
                std::vector<std::string> copy = args;
                for (std::string& a : copy) argv.push_back(a.data());
                argv.push_back(nullptr);
                // putenv keeps the string itself rather than a copy, so it is built here to last
                // until execv. Only the child's environment changes.
                const std::string env = "LANVERO_SIMLAN=" + lanFile;
                // Text still buffered at the fork would be copied into the child and printed a
                // second time.
                std::fflush(stdout);
                std::fflush(stderr);
                // Taken before the fork, so the figure covers process creation, loading, the
                // command and its exit.
                const double start = WallMs();
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::putenv(const_cast<char*>(env.c_str()));
                    // Keeps the child's output out of the table; its errors still reach stderr.
                    std::FILE* null = std::freopen("/dev/null", "w", stdout);
                    (void)null;
                    ::execv(argv[0], argv.data());
                    ::_exit(127);
                }
                int status = 0;
                // A program that could not be started exits with 127 and ends up here as -1, like
                // any other failure.
                if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
                    WEXITSTATUS(status) != 0)
                    return -1.0;
                fastest = std::min(fastest, WallMs() - start);
            }
            return fastest;
        };
        const double floorStart = process({"--version"});
        const double showIp = process({"show", "192.168.20.17", "--no-broadcast"});
        // Judges the difference, not the total: 38 ms against a floor of 30 ms is 8 ms and passes.
        const bool ok = floorStart > 0 && showIp > 0 && showIp - floorStart <= kShowIpIdleGoalMs;
        met = met && ok;
        std::printf("%-34s %10.1f %10.1f %10s %8s\n", "process: show 192.168.20.17", showIp,
                    floorStart, "floor+10", Verdict(ok));
        std::printf("  (floor: lanvero --version, the process's own start and end)\n");
        std::remove(lanFile.c_str());
    }
#endif

    std::printf("\nA /24 of --targets, %d gateways of both families behind it\n\n",
                kTargetGateways);
    std::printf("%-34s %10s %8s %8s %8s\n", "command", "ms", "read", "goal", "");
    {
        sim::SimulatedLan lan(ActiveClock(), PostToUiThread);
        LocalPlant(lan, false);
        for (int i = 0; i < kTargetGateways; ++i)
            lan.AddGateway(Gateway(i % 2, Ip(10, 30, 0, 1 + i), 100 + i, kReplyLatencyMs), 0);
        UseNetwork(&lan);
        for (const bool broadcast : {true, false}) {
            std::vector<std::string> args = {"search", "--format", "csv", "--targets",
                                             "10.30.0.0/24"};
            if (!broadcast) args.push_back("--no-broadcast");
            const Run run = Lanvero(args);
            // Fully read rows state a password state, never unknown-type.
            const int read = Count(run.out, ",no-password,");
            // With broadcast the ten local gateways answer too, so 260 rows are expected; without
            // it, 250.
            const int expected = kTargetGateways + (broadcast ? kLocalGateways : 0);
            const bool ok = run.rc == 0 && read >= expected && run.wallMs <= kTargetsGoalMs;
            met = met && ok;
            std::printf("%-34s %10.1f %4d/%-3d %8d %8s\n",
                        broadcast ? "search --targets /24" : "search --targets /24 --no-broadcast",
                        run.wallMs, read, expected, static_cast<int>(kTargetsGoalMs), Verdict(ok));
        }
        UseNetwork(nullptr);
    }

    std::printf("\nwatch --format json, period 5 s, for %d s, on the %d quick gateways\n\n",
                watchSeconds, kLocalGateways);
    {
        sim::SimulatedLan lan(ActiveClock(), PostToUiThread);
        LocalPlant(lan, false);
        UseNetwork(&lan);
        const double start = WallMs();
        // Ends through the callback, once the wall time since `start` reaches the seconds asked
        // for.
        const Run run = Lanvero({"watch", "--format", "json"},
                                [&] { return WallMs() - start >= watchSeconds * 1000.0; });
        // Scales to a minute by the time the run really took: 150 ms of CPU in 30 s is 300 ms per
        // minute, or 0.5 % of a core.
        const double perMinuteMs = run.cpuMs * 60000.0 / run.wallMs;
        const double percent = run.cpuMs * 100.0 / run.wallMs;
        const bool ok = run.rc == 0 && percent < kWatchGoalPercent;
        met = met && ok;
        std::printf("%-34s %10s\n", "wall s", std::to_string(run.wallMs / 1000.0).c_str());
        std::printf("%-34s %10.1f\n", "CPU ms per minute", perMinuteMs);
        std::printf("%-34s %10.2f %% of a core  (goal < %.0f %%: %s)\n", "CPU", percent,
                    kWatchGoalPercent, Verdict(ok));
        std::printf("%-34s %10d\n", "events", Count(run.out, "\"event\""));
        UseNetwork(nullptr);
    }
    std::printf("\n%s\n", met ? "all goals met" : "some goals missed");
    return met ? 0 : 1;
}
