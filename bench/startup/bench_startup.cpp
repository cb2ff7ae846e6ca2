// lanvero-bench-startup [program] [--runs N]
//
// Starts the admin edition (default: the build's tavrixgwadmin link) on the
// built-in demo LAN, N times, and measures from just before the process is
// started to the moment it reports its window's first paint. One further run
// waits for the first refresh of the demo LAN and reads the peak resident
// memory (VmHWM) the program reports then. Runs offscreen unless a display or
// QT_QPA_PLATFORM is set, in a configuration folder of its own.
//
// Targets: window shown within 0.5 s, peak memory at most 80 MB. Exit status
// 0 when both are met, 1 when one is missed, 2 when the program did not run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kShownTargetS = 0.5;
constexpr double kMemoryTargetMb = 80.0;
constexpr int kShownTimeoutMs = 20000;
constexpr int kRefreshTimeoutMs = 120000;

struct RunResult {
    bool ok = false;
    double shownS = 0;           // from just before the spawn to the "shown" line
    long inProcessShownMs = -1;  // as the program measured it from main()
    long vmhwmKb = -1;           // from the "refreshed" line
};

std::vector<std::string> Environment(const std::string& configHome, const char* probe) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("LANVERO_", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome);
    env.push_back("LANVERO_SIMLAN=demo");
    env.push_back(std::string("LANVERO_STARTUP_PROBE=") + probe);
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    }
    return env;
}

// One start of the program; `untilRefresh` waits for the refreshed line too.
RunResult RunOnce(const std::string& program, const std::string& configHome, bool untilRefresh) {
    RunResult result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;

    std::vector<std::string> env = Environment(configHome, untilRefresh ? "refresh" : "shown");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) posix_spawn_file_actions_adddup2(&actions, devnull, STDERR_FILENO);

    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (devnull >= 0) close(devnull);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }

    std::string buffer;
    bool shown = false, refreshed = false;
    const Clock::time_point deadline =
        start + std::chrono::milliseconds(untilRefresh ? kRefreshTimeoutMs : kShownTimeoutMs);
    while (Clock::now() < deadline && !(shown && (!untilRefresh || refreshed))) {
        pollfd p{out[0], POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (poll(&p, 1, std::max(1, left)) <= 0) continue;
        char chunk[256];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;  // the program ended
        const Clock::time_point now = Clock::now();
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::size_t eol;
        while ((eol = buffer.find('\n')) != std::string::npos) {
            const std::string line = buffer.substr(0, eol);
            buffer.erase(0, eol + 1);
            long ms = 0, kb = 0;
            if (!shown && std::sscanf(line.c_str(), "shown %ld", &ms) == 1) {
                shown = true;
                result.shownS = std::chrono::duration<double>(now - start).count();
                result.inProcessShownMs = ms;
            } else if (std::sscanf(line.c_str(), "refreshed %ld vmhwm_kb=%ld", &ms, &kb) == 2) {
                refreshed = true;
                result.vmhwmKb = kb;
            }
        }
    }
    close(out[0]);

    // Our own child: ended by its pid when it has not ended by itself.
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    result.ok = shown && (!untilRefresh || refreshed);
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = LANVERO_ADMIN_PROGRAM;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            program = argv[i];
        }
    }
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "lanvero-bench-startup: no program at %s\n", program.c_str());
        return 2;
    }

    char dir[] = "/tmp/lanvero-bench-XXXXXX";
    if (!mkdtemp(dir)) return 2;
    const std::string configHome = dir;

    std::vector<double> shown, inProcess;
    for (int i = 0; i < runs; ++i) {
        RunResult r = RunOnce(program, configHome, false);
        if (!r.ok) {
            std::fprintf(stderr, "lanvero-bench-startup: run %d did not report its window\n",
                         i + 1);
            std::filesystem::remove_all(configHome);
            return 2;
        }
        shown.push_back(r.shownS);
        inProcess.push_back(r.inProcessShownMs / 1000.0);
    }
    RunResult memory = RunOnce(program, configHome, true);
    std::filesystem::remove_all(configHome);
    if (!memory.ok) {
        std::fprintf(stderr, "lanvero-bench-startup: the first refresh did not end\n");
        return 2;
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const double worst = *std::max_element(shown.begin(), shown.end());
    const double mb = memory.vmhwmKb / 1024.0;
    const bool shownMet = worst <= kShownTargetS;
    const bool memoryMet = mb <= kMemoryTargetMb;
    std::printf("lanvero-bench-startup: %s on the demo LAN, platform %s, %d runs\n",
                program.c_str(),
                platform ? platform : (std::getenv("DISPLAY") ? "xcb" : "offscreen"), runs);
    std::printf(
        "  start to window shown:   median %.3f s, worst %.3f s (from main(): median %.3f s)"
        "   target <= %.1f s: %s\n",
        Median(shown), worst, Median(inProcess), kShownTargetS, shownMet ? "met" : "MISSED");
    std::printf(
        "  peak memory after the first refresh: %.1f MB (VmHWM %ld kB)   target <= %.0f MB: %s\n",
        mb, memory.vmhwmKb, kMemoryTargetMb, memoryMet ? "met" : "MISSED");
    return shownMet && memoryMet ? 0 : 1;
}
