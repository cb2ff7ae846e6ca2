// lanvero-bench-gwsim: lanvero-gwsim on loopback under a flood of search requests.
// A flooding thread sends at a fixed rate for a bounded time while probes (one
// search request every 10 ms from a socket of their own) wait up to 100 ms for
// their reply. Prints the probes answered during the flood, how long after the
// flood a probe is answered again, and the simulator's CPU time in the second
// after the flood, beside the datagrams it read (its log lines) and its CPU
// time by the flood's end. Needs the ports 30718 and 15556 of 127.0.0.1 free.
// Usage: lanvero-bench-gwsim [PATH-TO-lanvero-gwsim] [RATE-PER-SECOND] [SECONDS]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kPort = 30718;
constexpr int kProbeEveryMs = 10;
constexpr int kProbeWaitMs = 100;
constexpr int kAfterFloodMs = 3000;  // the longest the recovery is watched

constexpr const char* kConfig = R"({"gateways": [
  {"name": "a", "family": 0, "type": "0x00000001", "mac": "02-00-00-00-00-01", "ip": "127.0.0.1",
   "latencyMs": 20},
  {"name": "b", "family": 0, "type": "0x00000001", "mac": "02-00-00-00-00-02", "ip": "127.0.0.1",
   "latencyMs": 50},
  {"name": "c", "family": 1, "type": "0x01100100", "mac": "02-00-00-00-00-03", "ip": "127.0.0.1"}
]})";

int Socket() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
}

sockaddr_in Target() {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

const uint8_t kSearch[4] = {0x00, 0x00, 0x00, 0xF6};

// Sends one probe and waits up to kProbeWaitMs for a reply to it.
bool Probe(int fd) {
    uint8_t buf[2048];
    while (recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
    const sockaddr_in to = Target();
    sendto(fd, kSearch, sizeof kSearch, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kProbeWaitMs) == 1 && recv(fd, buf, sizeof buf, 0) > 0;
}

double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string gwsim = argc > 1 && *argv[1] ? argv[1] : LANVERO_GWSIM_PATH;
    const long rate = argc > 2 ? std::atol(argv[2]) : 180000;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 3;

    char dir[] = "/tmp/lanvero-bench-gwsim-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string config = std::string(dir) + "/lan.json";
    std::ofstream(config) << kConfig;

    // The simulator logs one line per datagram it reads: counted here.
    int log[2];
    if (pipe2(log, O_CLOEXEC) != 0) return 1;
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(log[1], 1);
        dup2(devnull, 2);
        execl(gwsim.c_str(), gwsim.c_str(), "--config", config.c_str(), "--bind", "127.0.0.1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(devnull);
    close(log[1]);
    std::atomic<long> lines{0};
    std::thread counter([&] {
        char chunk[65536];
        for (ssize_t n; (n = read(log[0], chunk, sizeof chunk)) > 0;) {
            for (ssize_t i = 0; i < n; ++i) lines += chunk[i] == '\n';
        }
    });

    const int probe = Socket();
    bool up = false;
    for (int i = 0; i < 50 && !up; ++i) up = Probe(probe);
    if (!up) {
        std::printf("lanvero-gwsim did not answer on 127.0.0.1:%u\n", kPort);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 1;
    }

    // The flood: bursts of 100 every 1/(rate/100) s, for the given time.
    std::atomic<bool> flooding{true};
    std::atomic<long> sent{0};
    std::thread flood([&] {
        const int fd = Socket();
        const sockaddr_in to = Target();
        const auto burstEvery = std::chrono::nanoseconds(1000000000LL * 100 / rate);
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        auto next = Clock::now();
        while (Clock::now() < end) {
            for (int i = 0; i < 100; ++i) {
                if (sendto(fd, kSearch, sizeof kSearch, 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof to) > 0)
                    ++sent;
            }
            next += burstEvery;
            std::this_thread::sleep_until(next);
        }
        close(fd);
        flooding = false;
    });

    int probes = 0, answered = 0;
    while (flooding) {
        ++probes;
        if (Probe(probe)) ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(kProbeEveryMs));
    }
    flood.join();
    const auto floodEnd = Clock::now();
    const double cpuAtEnd = CpuSeconds(pid);
    const long readBefore = lines.load();

    // Recovery: until a probe is answered again.
    double recoveredMs = -1;
    while (Clock::now() - floodEnd < std::chrono::milliseconds(kAfterFloodMs)) {
        if (Probe(probe)) {
            recoveredMs =
                std::chrono::duration<double, std::milli>(Clock::now() - floodEnd).count();
            break;
        }
    }
    std::this_thread::sleep_until(std::max(Clock::now(), floodEnd + std::chrono::seconds(1)));
    const double afterSeconds = std::chrono::duration<double>(Clock::now() - floodEnd).count();
    const double cpuAfter = CpuSeconds(pid) - cpuAtEnd;

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    counter.join();
    close(log[0]);
    close(probe);
    std::remove(config.c_str());
    rmdir(dir);

    std::printf("flood: %ld search requests in %d s (%ld per second asked)\n", sent.load(), seconds,
                rate);
    std::printf("datagrams the simulator read by the flood's end: %ld (CPU %.2f s)\n", readBefore,
                cpuAtEnd);
    std::printf("probes answered within %d ms during the flood: %d of %d (%.0f%%)\n", kProbeWaitMs,
                answered, probes, probes ? 100.0 * answered / probes : 0.0);
    if (recoveredMs >= 0)
        std::printf("first probe answered after the flood: %.0f ms after its end\n", recoveredMs);
    else
        std::printf("no probe answered within %d ms after the flood\n", kAfterFloodMs);
    std::printf("CPU of lanvero-gwsim in the %.1f s after the flood: %.2f s\n", afterSeconds,
                cpuAfter);
    return 0;
}
